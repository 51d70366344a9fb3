// The girl in layered parts, her menu, and the wardrobe box with its preview.
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "room/room.h"
#include "room/room_item.h"
#include "room/room_item_name.h"
#include "flow/history_manager.h"

namespace {

constexpr const char* kSkinSheet = "Sprites/Room/skin";
constexpr const char* kTopSheet = "Sprites/Room/top";
constexpr const char* kTopBackSheet = "Sprites/Room/top_back";
constexpr const char* kSkinPrefix = "skin_";
constexpr const char* kGoalPrefix = "Goal";

// The five tabs in tab-sheet order; a tab's selected frame is its index + kTabCount.
constexpr const char* kTabNames[] = {"Skin", "Top", "Bottom", "Accessory", "Head"};

const char* PartSheet(std::string_view category) {
  if (category == "bottom") return "Sprites/Room/bottom";
  if (category == "accessory") return "Sprites/Room/accessory";
  if (category == "head") return "Sprites/Room/head";
  return kTopSheet;
}

void SetOpacity(engine::Image* image, float alpha) {
  if (image != nullptr) image->color = engine::Color{1.0f, 1.0f, 1.0f, alpha};
}

}  // namespace

// ---- dressing ------------------------------------------------------------------------------

void Room::DressSkin(const GirlImages& images, int no) {
  if (images.skin != nullptr) {
    if (engine::SpritePtr frame = SheetFrame(kSkinSheet, no)) images.skin->sprite = frame;
  }
  SetOpacity(images.skin, 1.0f);
  for (engine::Image* part : {images.top, images.back, images.bottom, images.accessory, images.head}) {
    SetOpacity(part, 0.0f);
  }
}

void Room::ShowParts(const GirlImages& images) {
  SetOpacity(images.skin, 0.0f);
  for (engine::Image* part : {images.top, images.back, images.bottom, images.accessory, images.head}) {
    SetOpacity(part, 1.0f);
  }
}

void Room::DressPart(const GirlImages& images, std::string_view category, int no) {
  ShowParts(images);
  engine::Image* image = category == "bottom"      ? images.bottom
                         : category == "accessory" ? images.accessory
                         : category == "head"      ? images.head
                                                   : images.top;
  if (image != nullptr) {
    if (engine::SpritePtr frame = SheetFrame(PartSheet(category), no)) image->sprite = frame;
  }
  if (category == "top" && images.back != nullptr) {
    if (engine::SpritePtr frame = SheetFrame(kTopBackSheet, no)) images.back->sprite = frame;
  }
}

void Room::SelectGirlSkin(int no, bool isSave) {
  DressSkin(RoomGirl(), no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("skin", no), isSave);
}
void Room::SelectGirlTop(int no, bool isSave) {
  DressPart(RoomGirl(), "top", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("top", no), isSave);
}
void Room::SelectGirlBottom(int no, bool isSave) {
  DressPart(RoomGirl(), "bottom", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("bottom", no), isSave);
}
void Room::SelectGirlAccessory(int no, bool isSave) {
  DressPart(RoomGirl(), "accessory", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("accessory", no), isSave);
}
void Room::SelectGirlHead(int no, bool isSave) {
  DressPart(RoomGirl(), "head", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("head", no), isSave);
}
void Room::HideGirlSkin() { ShowParts(RoomGirl()); }

// ---- the preview -----------------------------------------------------------------------------

void Room::SelectGirlPreviewSkin(int no) {
  DressSkin(PreviewGirl(), no);
  const std::string name = RoomItemName::Make("skin", no);
  PlayInfo::SelectMyRoom(name, true);
  CheckGirlPreviewItem(name);
}

void Room::PreviewPart(std::string_view category, int no) {
  DressPart(PreviewGirl(), category, no);
  const std::string name = RoomItemName::Make(category, no);
  PlayInfo::SelectMyRoom(name, true);
  CheckGirlPreviewItem(name);
}

void Room::SelectGirlPreviewTop(int no) { PreviewPart("top", no); }
void Room::SelectGirlPreviewBottom(int no) { PreviewPart("bottom", no); }
void Room::SelectGirlPreviewAccessory(int no) { PreviewPart("accessory", no); }
void Room::SelectGirlPreviewHead(int no) { PreviewPart("head", no); }
void Room::HideGirlPreviewSkin() { ShowParts(PreviewGirl()); }

void Room::CheckGirlPreviewItem(std::string_view itemName) {
  if (buyButton != nullptr) buyButton->SetActive(false);
  if (OwnsItem(itemName)) return;
  previewItemName = std::string(itemName);
  if (buyButton != nullptr) buyButton->SetActive(true);
}

void Room::SetGirlItem(bool isSave) {
  const auto items = PlayInfo::GetMyRoomInfoList();
  if (items == nullptr) return;
  // 1. A worn skin hides every part.
  for (const auto& item : *items) {
    if (item == nullptr || !item->itemName || !item->itemName->starts_with(kSkinPrefix) || item->useYN != "Y") {
      continue;
    }
    const int no = RoomItemName::Number(*item->itemName);
    SelectGirlSkin(no, isSave);
    SelectGirlPreviewSkin(no);
    return;
  }
  // 2. Otherwise each worn part, in list order. The flags are read as each item is
  // reached, so of two worn items of one category (bad data) the first stays worn.
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    if (item == nullptr || !item->itemName || item->useYN != "Y") continue;
    const std::string name = *item->itemName;
    const std::string_view category = RoomItemName::Category(name);
    const int no = RoomItemName::Number(name);
    if (category == "top") {
      SelectGirlTop(no, isSave);
      SelectGirlPreviewTop(no);
    } else if (category == "bottom") {
      SelectGirlBottom(no, isSave);
      SelectGirlPreviewBottom(no);
    } else if (category == "accessory") {
      SelectGirlAccessory(no, isSave);
      SelectGirlPreviewAccessory(no);
    } else if (category == "head") {
      SelectGirlHead(no, isSave);
      SelectGirlPreviewHead(no);
    }
  }
}

// ---- tabs and the box --------------------------------------------------------------------------

void Room::DisplayGirlPreviewContent(std::string_view contentName) {
  engine::GameObject* views[] = {contentSkin, contentTop, contentBottom, contentAccessory, contentHead};
  engine::Image* tabs[] = {buttonSkin, buttonTop, buttonBottom, buttonAccessory, buttonHead};
  for (int i = 0; i < kTabCount; ++i) {
    if (views[i] != nullptr) views[i]->SetActive(false);
    if (tabs[i] != nullptr && i < static_cast<int>(tabSprites.size())) tabs[i]->sprite = tabSprites[static_cast<std::size_t>(i)];
  }
  for (int i = 0; i < kTabCount; ++i) {
    if (contentName != kTabNames[i]) continue;
    if (views[i] != nullptr) views[i]->SetActive(true);
    const int selected = i + kTabCount;
    if (tabs[i] != nullptr && selected < static_cast<int>(tabSprites.size())) {
      tabs[i]->sprite = tabSprites[static_cast<std::size_t>(selected)];
    }
  }
}

void Room::OpenGirlPreviewBox() {
  // The wardrobe is a box like the others, so the back key closes it.
  HistoryManager::isBackDisable = true;
  HistoryManager::AddMenuHistory(CloseGirlPreviewBoxAction());
  if (girlBox != nullptr) girlBox->SetActive(true);
  if (buyButton != nullptr) buyButton->SetActive(false);
  HistoryManager::isBackDisable = false;
}

void Room::CloseGirlPreviewBox() {
  SetGirlItem(true);
  CloseGirlMenu();
  if (buyButton != nullptr) buyButton->SetActive(false);
  if (girlBox != nullptr) girlBox->SetActive(false);
  SaveRoomItem(girl);
  HistoryManager::RemoveMenuHistory(CloseGirlPreviewBoxAction());
}

void Room::BuyGirlPreviewItem() {
  // 1.
  Define::Goods goods = Define::Goods::ROOM;
  std::string name;
  Define::Asset asset = Define::Asset::NONE;
  int price = 0;
  NullableString purchaseYN;
  if (previewItemName.starts_with(kSkinPrefix)) {
    const std::string goalName = kGoalPrefix + previewItemName.substr(std::string_view(kSkinPrefix).size());
    const auto goal = Goods::GetGoalInfo(goalName);
    if (goal == nullptr || goal->goalName != goalName) return;  // a skin without a goal is not for sale
    goods = Define::Goods::GOAL;
    name = *goal->goalName;
    asset = goal->asset;
    price = goal->price;
    purchaseYN = goal->purchaseYN;
  } else {
    const auto item = Goods::GetRoomInfo(previewItemName);
    if (item == nullptr || item->itemName != previewItemName) return;
    name = *item->itemName;
    asset = item->asset;
    price = item->price;
    purchaseYN = item->purchaseYN;
  }
  // 2.-4.
  if (purchaseYN != "Y") return;
  int balance = 0;
  if (asset == Define::Asset::EMERALD) {
    balance = PlayInfo::GetEmerald();
  } else if (asset == Define::Asset::DIAMOND) {
    balance = PlayInfo::GetDiamond();
  } else {
    return;
  }
  if (balance < price) {
    OpenAssetShopBox();
  } else {
    DisplayConfirm(goods, name, "", asset, price);
  }
}

// ---- the girl's menu ---------------------------------------------------------------------------

void Room::OpenGirlMenu() {
  CloseAllMenu(true);
  if (girl != nullptr) girl->SetAsLastSibling();
  if (girl != nullptr && girlMenu != nullptr) RoomItem::PlaceMenu(*girl, *girlMenu);
  ShowRoomMenu(girlMenu);
}

void Room::CloseGirlMenu() {
  if (girlMenu != nullptr) girlMenu->SetActive(false);
  SetActiveRoomItemSiblings();
  ForgetRoomMenu();
}

void Room::MoveBackwardGirl() {
  if (girl == nullptr) return;
  const int index = girl->GetSiblingIndex();
  if (index <= RoomItem::kFirstItemSibling - 1) return;  // behind the background never
  girl->SetSiblingIndex(index - 1);
  SaveRoomItem(girl);
}

void Room::MoveForwardGirl() {
  if (girl == nullptr) return;
  girl->SetSiblingIndex(girl->GetSiblingIndex() + 1);
  SaveRoomItem(girl);
}

// The girl in layered parts, her menu, and the wardrobe box with its preview.
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "flow/history_manager.h"
#include "room/room.h"
#include "room/room_item.h"
#include "room/room_item_name.h"

namespace {

// Frames are looked up by number within these sheets, so an item's number is also its frame:
// "skin_2" wears frame 2 of the skin sheet.
constexpr const char* kSkinSheet = "Sprites/Room/skin";
constexpr const char* kTopSheet = "Sprites/Room/top";
constexpr const char* kTopBackSheet = "Sprites/Room/top_back";
constexpr const char* kSkinPrefix = "skin_";
constexpr const char* kGoalPrefix = "Goal";

// "top" has no branch of its own: it and a category not named here fall through to the top sheet,
// so the result is never null.
const char* PartSheet(std::string_view category) {
  if (category == "bottom") return "Sprites/Room/bottom";
  if (category == "accessory") return "Sprites/Room/accessory";
  if (category == "head") return "Sprites/Room/head";
  return kTopSheet;
}

}  // namespace

// ---- dressing ------------------------------------------------------------------------------

void Room::DressSkin(const GirlLayers& layers, int no) {
  // When SheetFrame yields nothing the old picture stays, but the layers still switch to the skin.
  if (layers.skin != nullptr) {
    if (engine::SpritePtr frame = SheetFrame(kSkinSheet, no)) layers.skin->sprite = frame;
  }
  layers.ShowSkinOnly();
}

// Showing the parts comes with every part change, so putting on a part also ends the display of a
// whole-body skin. A category without a layer, or a number without a frame, leaves the pictures as
// they were.
void Room::DressPart(const GirlLayers& layers, std::string_view category, int no) {
  layers.ShowParts();
  if (engine::Image* image = layers.PartOf(category)) {
    if (engine::SpritePtr frame = SheetFrame(PartSheet(category), no)) image->sprite = frame;
  }
  // A top is drawn in two layers that share one number: top 3 puts frame 3 of the top sheet on its
  // own layer and frame 3 of the back sheet on `back`.
  if (category == "top" && layers.back != nullptr) {
    if (engine::SpritePtr frame = SheetFrame(kTopBackSheet, no)) layers.back->sprite = frame;
  }
}

// Each SelectGirl method pairs the visible change with the record: the layers are dressed, then
// the name rebuilt from category and number, such as "skin_2", goes to PlayInfo together with
// `isSave`.
void Room::SelectGirlSkin(int no, bool isSave) {
  DressSkin(girlLayers, no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("skin", no), isSave);
}
void Room::SelectGirlTop(int no, bool isSave) {
  DressPart(girlLayers, "top", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("top", no), isSave);
}
void Room::SelectGirlBottom(int no, bool isSave) {
  DressPart(girlLayers, "bottom", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("bottom", no), isSave);
}
void Room::SelectGirlAccessory(int no, bool isSave) {
  DressPart(girlLayers, "accessory", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("accessory", no), isSave);
}
void Room::SelectGirlHead(int no, bool isSave) {
  DressPart(girlLayers, "head", no);
  PlayInfo::SelectMyRoom(RoomItemName::Make("head", no), isSave);
}
// Switches the layers only; PlayInfo is not told, so the recorded choice stays as it is.
void Room::HideGirlSkin() { girlLayers.ShowParts(); }

// ---- the preview -----------------------------------------------------------------------------

void Room::SelectGirlPreviewSkin(int no) {
  // Works on the preview's own layers and leaves the girl in the room alone until SetGirlItem
  // dresses her from the records.
  DressSkin(wardrobe.preview, no);
  const std::string name = RoomItemName::Make("skin", no);
  PlayInfo::SelectMyRoom(name, true);
  CheckGirlPreviewItem(name);
}

// Shared by the four part previews: dress, record, then check for a sale offer, with one name used
// for both the record and the offer.
void Room::PreviewPart(std::string_view category, int no) {
  DressPart(wardrobe.preview, category, no);
  const std::string name = RoomItemName::Make(category, no);
  PlayInfo::SelectMyRoom(name, true);
  CheckGirlPreviewItem(name);
}

void Room::SelectGirlPreviewTop(int no) { PreviewPart("top", no); }
void Room::SelectGirlPreviewBottom(int no) { PreviewPart("bottom", no); }
void Room::SelectGirlPreviewAccessory(int no) { PreviewPart("accessory", no); }
void Room::SelectGirlPreviewHead(int no) { PreviewPart("head", no); }
void Room::HideGirlPreviewSkin() { wardrobe.preview.ShowParts(); }

void Room::CheckGirlPreviewItem(std::string_view itemName) { wardrobe.OfferPreviewed(itemName, OwnsItem(itemName)); }

// Dresses both the girl and the preview from the items marked "Y" in useYN. `isSave` reaches only
// the girl's calls, as the preview methods take no such argument. Without a list both keep their
// present look.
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
    // Stopping here matters: each part goes through DressPart, which shows the parts again and
    // would take the skin off.
    return;
  }
  // 2. Otherwise each worn part, in list order. The flags are read as each item is
  // reached, so of two worn items of one category (bad data) the first stays worn.
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    if (item == nullptr || !item->itemName || item->useYN != "Y") continue;
    // `category` is a view into this copy, so the copy has to live until the selections below are
    // done.
    const std::string name = *item->itemName;
    const std::string_view category = RoomItemName::Category(name);
    // "top_3" splits into "top" and 3. A number that cannot be read becomes 0 and so picks frame
    // 0; categories without a branch below, such as "wall", are passed over.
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

void Room::DisplayGirlPreviewContent(std::string_view contentName) { wardrobe.DisplayContent(contentName); }

void Room::OpenGirlPreviewBox() {
  // The wardrobe is a box like the others, so the back key closes it.
  HistoryManager::isBackDisable = true;
  // The history entry and the box change while isBackDisable is set. A return added before the
  // last line would leave it set.
  HistoryManager::AddMenuHistory(CloseGirlPreviewBoxAction());
  if (wardrobe.girlBox != nullptr) wardrobe.girlBox->SetActive(true);
  wardrobe.HideBuyButton();
  HistoryManager::isBackDisable = false;
}

void Room::CloseGirlPreviewBox() {
  // The preview dresses only its own layers, so the recorded choice reaches the girl herself here,
  // before her room item is saved.
  SetGirlItem(true);
  CloseGirlMenu();
  wardrobe.HideBuyButton();
  if (wardrobe.girlBox != nullptr) wardrobe.girlBox->SetActive(false);
  SaveRoomItem(girl);
  HistoryManager::RemoveMenuHistory(CloseGirlPreviewBoxAction());
}

// Finds the previewed item among the goals or the room goods, checks that it can be bought,
// compares its price with the balance in its own currency, and ends in the confirm box or the
// asset shop. No balance changes in this method.
void Room::BuyGirlPreviewItem() {
  // 1.
  Define::Goods goods = Define::Goods::ROOM;
  std::string name;
  Define::Asset asset = Define::Asset::NONE;
  int price = 0;
  NullableString purchaseYN;
  if (wardrobe.previewItemName.starts_with(kSkinPrefix)) {
    // The skin prefix is swapped for the goal prefix: "skin_3" is looked up as "Goal3".
    const std::string goalName = kGoalPrefix + wardrobe.previewItemName.substr(std::string_view(kSkinPrefix).size());
    const auto goal = Goods::GetGoalInfo(goalName);
    if (goal == nullptr || goal->goalName != goalName) return;  // a skin without a goal is not for sale
    goods = Define::Goods::GOAL;
    name = *goal->goalName;
    asset = goal->asset;
    price = goal->price;
    purchaseYN = goal->purchaseYN;
  } else {
    const auto item = Goods::GetRoomInfo(wardrobe.previewItemName);
    // An empty itemName also compares unequal and returns here, so the dereference below has a
    // value to read.
    if (item == nullptr || item->itemName != wardrobe.previewItemName) return;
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
    // Other currencies, NONE included, have no balance to compare with, so nothing opens.
    return;
  }
  // A balance equal to the price is enough: at a price of 50, a balance of 50 goes to the confirm
  // box and 49 to the shop.
  if (balance < price) {
    OpenAssetShopBox();
  } else {
    DisplayConfirm(goods, name, "", asset, price);
  }
}

// ---- the girl's menu ---------------------------------------------------------------------------

void Room::OpenGirlMenu() {
  // Has to come first: CloseAllMenu hides the tagged menus and drops their shared history entry,
  // which ShowRoomMenu then adds again for this menu.
  CloseAllMenu(true);
  if (girl != nullptr) girl->SetAsLastSibling();
  if (girl != nullptr && girlMenu != nullptr) RoomItem::PlaceMenu(*girl, *girlMenu);
  ShowRoomMenu(girlMenu);
}

void Room::CloseGirlMenu() {
  // Also reached from CloseGirlPreviewBox with the menu possibly closed already; ForgetRoomMenu
  // removes the history entry only if there is one.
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

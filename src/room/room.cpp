#include "room/room.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "room/room_drag.h"
#include "room/room_item_name.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"

ENGINE_REGISTER_COMPONENT(Room);

namespace {

constexpr const char* kSceneChanger = "SceneChanger";
constexpr const char* kSceneChangerTemplate = "Prefabs/SceneChanger";
constexpr const char* kTextTag = "Text";
constexpr const char* kContent = "Content";

}  // namespace

// ---- build -----------------------------------------------------------------------------

void Room::OnCreate() {
  // The stage list normally loaded the progress already; a room opened first loads it here.
  Common::Initialize(engine());
  if (Common::assetResources == nullptr) Common::assetResources = &engine().resources();
  LocalizeLabels();
  // 1.
  sceneChanger = scene().Find(kSceneChanger);
  if (sceneChanger == nullptr) {
    sceneChanger = scene().Instantiate(kSceneChangerTemplate);
    if (sceneChanger != nullptr) sceneChanger->SetName(kSceneChanger);
  }
  // 2.-3.
  FindBoxes();
  // 4.
  myGoals = PlayInfo::GetMyGoalInfoList();
  myItems = PlayInfo::GetMyRoomInfoList();
  myCats = PlayInfo::GetMyCatInfoList();
  // 5.-6.
  FindMenus();
  FindGirl();
  BindControls();
  // 7.-9.
  AddSkinsFromGoals();
  BuildCatList();
  HideLockMarks();
  // 10.
  DisplayGirlPreviewContent("Skin");
  // 11.
  room = Need(kRoomPanel);
  wall = Need("Wall");
  if (wall != nullptr) {
    if (auto* image = wall->GetComponent<engine::Image>()) selectedWall = image->sprite;
  }
  if (room != nullptr) {
    if (auto* image = room->GetComponent<engine::Image>()) selectedFloor = image->sprite;
  }
  // 12.
  SetRoomItem();
  SetGirlItem(false);
  SetWallItem();
  SetFloorItem();
  // 13.
  RestoreSiblings();
  // 14.
  for (engine::GameObject* hidden : {menus.screenshot, girlMenu, wardrobe.buyButton, wardrobe.girlBox}) {
    if (hidden != nullptr) hidden->SetActive(false);
  }
  savedArrangement_ = ArrangementOf();
}

void Room::LocalizeLabels() {
  // The room has no language switch, so its fixed labels are written once, before the
  // build hides the boxes that hold most of them.
  for (engine::GameObject* object : scene().FindObjectsWithTag(kTextTag)) {
    if (auto* label = object->GetComponent<engine::Text>()) label->text = Common::GetLocalizedText(label->text);
  }
}

engine::GameObject* Room::Need(std::string_view name) {
  engine::GameObject* found = scene().Find(name);
  if (found == nullptr) engine::Log::Error("Room: the scene has no " + std::string(name));
  return found;
}

engine::Image* Room::NeedImage(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* found = parent != nullptr ? Common::GetChildObject(parent, name) : Need(name);
  auto* image = found != nullptr ? found->GetComponent<engine::Image>() : nullptr;
  if (image == nullptr) engine::Log::Error("Room: no image " + std::string(name));
  return image;
}

void Room::FindBoxes() {
  assetInfo = Need("Panel_Asset_Info");
  if (assetInfo != nullptr) {
    engine::GameObject* diamond = Common::GetChildObject(assetInfo, "Text_Diamond");
    engine::GameObject* emerald = Common::GetChildObject(assetInfo, "Text_Emerald");
    assetDiamond = diamond != nullptr ? diamond->GetComponent<engine::Text>() : nullptr;
    assetEmerald = emerald != nullptr ? emerald->GetComponent<engine::Text>() : nullptr;
    assetInfo->SetActive(false);
  }
  assetBox = Need("Panel_Shop_Asset");
  assetShop = Need("Content_Asset");
  confirmBox = Need("Panel_Confirm");
  messageBox = Need("Panel_Message");
  for (engine::GameObject* box : {assetBox, confirmBox, messageBox}) {
    if (box != nullptr) box->SetActive(false);
  }
}

void Room::FindMenus() {
  menus.topMenu = Need("Panel_Top");
  menus.screenshot = Need("Panel_ScreenShot");
  menus.mainMenu = Need("Panel_Menu");
  menus.subMenuCat = Need("Panel_MenuList_Cat");
  menus.subMenuWall = Need("Panel_MenuList_Wall");
  menus.subMenuFloor = Need("Panel_MenuList_Floor");
  menus.subMenuFurniture = Need("Panel_MenuList_Furniture");
  menus.CollectSubMenus();
}

void Room::FindGirl() {
  girl = Need(kGirlName);
  girlLayers = FindLayers(girl, "Girl_", true);
  girlMenu = Need("Girl_Menu");
  wardrobe.girlBox = Need("Panel_Girl");
  wardrobe.buyButton =
      wardrobe.girlBox != nullptr ? Common::GetChildObject(wardrobe.girlBox, "Button_Buy") : nullptr;
  if (engine::SpriteSheetPtr tabs = engine().resources().LoadSpriteSheet(kTabSheet)) wardrobe.tabSprites = tabs->frames;
  wardrobe.tabs = FindLayers(wardrobe.girlBox, "Button_", false);
  wardrobe.contentHead = Need("ScrollView_Head");
  wardrobe.contentTop = Need("ScrollView_Top");
  wardrobe.contentBottom = Need("ScrollView_Bottom");
  wardrobe.contentAccessory = Need("ScrollView_Accessory");
  wardrobe.contentSkin = Need("ScrollView_Skin");
  wardrobe.preview = FindLayers(wardrobe.girlBox, "Image_", true);
}

GirlLayers Room::FindLayers(engine::GameObject* parent, std::string_view prefix, bool withBack) {
  const auto find = [&](std::string_view layer) { return NeedImage(parent, std::string(prefix) + std::string(layer)); };
  GirlLayers layers;
  layers.skin = find("Skin");
  layers.top = find("Top");
  if (withBack) layers.back = find("Back");
  layers.bottom = find("Bottom");
  layers.accessory = find("Accessory");
  layers.head = find("Head");
  return layers;
}

void Room::AddSkinsFromGoals() {
  if (myGoals == nullptr) return;
  for (const auto& goal : *myGoals) {
    if (goal == nullptr) continue;
    const std::string skin = RoomItemName::Make("skin", goal->goalIdx);
    if (!OwnsItem(skin)) PlayInfo::AddMyRoomInfo(std::make_shared<Define::RoomInfo>(skin, "N"));
  }
}

void Room::BuildCatList() {
  engine::GameObject* content =
      menus.subMenuCat != nullptr ? Common::GetChildObject(menus.subMenuCat, kContent) : nullptr;
  if (content == nullptr || myCats == nullptr) {
    engine::Log::Error("Room: no cat list content");
    return;
  }
  int count = 0;
  for (const auto& cat : *myCats) {
    if (cat == nullptr || !cat->catName || cat->catName->empty()) continue;
    engine::GameObject* entry = scene().Instantiate(kCatListTemplate, content);
    if (entry == nullptr) continue;
    if (engine::RectTransform* rect = entry->rect()) {
      const engine::Vec2 p = rect->anchoredPosition();
      rect->SetAnchoredPosition({p.x, p.y - kCatListStep * static_cast<float>(count)});
    }
    if (auto* image = entry->GetComponent<engine::Image>()) {
      if (engine::SpriteSheetPtr sheet = engine().resources().LoadSpriteSheet(CatSheetPath(*cat->catName))) {
        if (!sheet->frames.empty()) image->sprite = sheet->frames[0];
      }
    }
    engine::GameObject* add = entry->FindDescendant("Button_Add");
    auto* drag = add != nullptr ? add->GetComponent<RoomDrag>() : nullptr;
    if (drag != nullptr) {
      drag->targetName = *cat->catName;
    } else {
      engine::Log::Error("Room: the cat list entry has no Button_Add with a RoomDrag");
    }
    ++count;
  }
  if (engine::RectTransform* rect = content->rect()) {
    rect->SetSizeDelta({0.0f, kCatListStep * static_cast<float>(count)});
  }
}

void Room::HideLockMarks() {
  if (myItems == nullptr) return;
  for (const auto& item : *myItems) {
    if (item == nullptr || !item->itemName) continue;
    for (engine::GameObject* menu : {wardrobe.girlBox, menus.mainMenu}) {
      engine::GameObject* entry = menu != nullptr ? Common::GetChildObject(menu, *item->itemName) : nullptr;
      engine::GameObject* mark = entry != nullptr ? Common::GetChildObject(entry, kUnavailable) : nullptr;
      if (mark != nullptr) mark->SetActive(false);
    }
  }
}

// ---- physics step: the currency panel and its counters -----------------------------------

void Room::OnPhysicsStep() {
  // 1. Every second step.
  const bool wasShown = isDisplay;
  isDisplay = !isDisplay;
  if (wasShown) return;
  // 2.
  const auto shown = [](engine::GameObject* box) { return box != nullptr && box->activeSelf(); };
  const bool anyBox = shown(assetBox) || shown(confirmBox) || shown(messageBox);
  if (assetInfo != nullptr) {
    if (anyBox && !assetInfo->activeSelf()) {
      assetInfo->SetActive(true);
    } else if (!anyBox && assetInfo->activeSelf()) {
      assetInfo->SetActive(false);
    }
  }
  // 3.
  UpdateCounter(assetDiamond, PlayInfo::GetDiamond());
  UpdateCounter(assetEmerald, PlayInfo::GetEmerald());
}

int Room::NextCounterValue(int shown, int stored) {
  const long long gap = static_cast<long long>(shown) - stored;
  if (std::llabs(gap) >= kCounterSnapGap) {
    return static_cast<int>((static_cast<long long>(shown) + stored) / 2);
  }
  return stored;
}

void Room::UpdateCounter(engine::Text* label, int stored) {
  if (label == nullptr) return;
  const int shown = RoomItemName::ParseInt(label->text, 0);
  if (shown != stored) label->text = std::to_string(NextCounterValue(shown, stored));
}

void Room::OnDestroy() {
  for (const MenuAction& action : {CloseMainMenuAction(), CloseScreenShotModeAction(), ConfirmCancelAction(),
                                   HideMessageAction(), CloseAssetShopBoxAction(), CloseGirlPreviewBoxAction(),
                                   CloseRoomMenuAction()}) {
    HistoryManager::RemoveMenuHistory(action);
  }
}

// ---- helpers ---------------------------------------------------------------------------

bool Room::OwnsItem(std::string_view itemName) {
  const auto items = PlayInfo::GetMyRoomInfoList();
  if (items == nullptr) return false;
  for (const auto& item : *items) {
    if (item != nullptr && item->itemName && *item->itemName == itemName) return true;
  }
  return false;
}

std::string Room::CatSheetPath(std::string_view catName) { return "Sprites/Cats/" + std::string(catName) + "/cat"; }

engine::GameObject* Room::FindLiveDescendant(const engine::GameObject& parent, std::string_view name) {
  for (const auto& child : parent.children()) {
    if (child->isDestroyRequested()) continue;
    if (child->name() == name) return child.get();
    if (engine::GameObject* found = FindLiveDescendant(*child, name)) return found;
  }
  return nullptr;
}

void Room::BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action) {
  if (control == nullptr) {
    if (!what.empty()) engine::Log::Error("Room: no control " + std::string(what) + " in the scene");
    return;
  }
  auto* trigger = control->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = control->AddComponent<engine::EventTrigger>();
  trigger->AddListener(engine::PointerEventType::PointerClick,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

void Room::PlaySound(const char* name) {
  if (AudioManager::instance != nullptr) AudioManager::instance->Play(name, false);
}

engine::SpritePtr Room::SheetFrame(std::string_view sheet, int index) {
  engine::SpriteSheetPtr frames = engine().resources().LoadSpriteSheet(sheet);
  engine::SpritePtr frame = frames != nullptr ? frames->Frame(index) : nullptr;
  if (frame == nullptr) engine::Log::Error("Room: no frame " + std::to_string(index) + " in " + std::string(sheet));
  return frame;
}

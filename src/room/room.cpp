/*
 * Builds the room scene from the saved progress and then keeps its currency panel up to date.
 * OnCreate loads the progress, fetches the goals, room items and cats, binds the controls, fills
 * the cat list and sets up the items; the order matters, as later steps use lists and objects that
 * earlier ones set. OnPhysicsStep shows the panel while a box is open and moves the counters
 * toward the stored amounts. OnDestroy takes the room's closing actions out of the shared menu
 * history. The rest are helpers for lookup, clicks, sounds and sprites.
 */
#include "room/room.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"
#include "room/room_drag.h"
#include "room/room_item_name.h"

namespace {

constexpr const char* kSceneChanger = "SceneChanger";
constexpr const char* kSceneChangerTemplate = "Prefabs/SceneChanger";
constexpr const char* kTextTag = "Text";

// A field of one of the shared boxes, bound as the room's own.
template <typename T, typename Box>
constexpr T Room::*Own(T Box::*member) {
  // Naming an inherited member through Room gives a pointer typed on the base that declares it.
  // The return converts it to one typed on Room, so the registration sees a single class
  // throughout.
  return member;
}

}  // namespace

// Ties field names to members, some of them inside nested structs: "previewSkin" leads through
// Room::wardrobe and RoomWardrobe::preview to GirlLayers::skin. The names are flat and need not
// match the member, as with "girlButton" for girlButtons.open, so the girl, the preview and the
// tabs can share GirlLayers without a clash. There is no "tabBack", since the tabs have no back
// layer.
ENGINE_REGISTER_COMPONENT(
    Room, Field("sceneChanger", &Room::sceneChanger), Field("canvas", &Room::canvas), Field("room", &Room::room),
    Field("wall", &Room::wall), Field("assetInfo", &Room::assetInfo), Field("assetDiamond", &Room::assetDiamond),
    Field("assetEmerald", &Room::assetEmerald), Field("assetBox", Own(&Room::assetBox)),
    Field("assetPanel", Own(&Room::assetPanel)), Field("assetShop", Own(&Room::assetShop)),
    Field("assetOpenButton", Own(&Room::assetOpenButton)), Field("assetCloseButton", Own(&Room::assetCloseButton)),
    Field("packButtons", Own(&Room::packButtons)), Field("confirmBox", Own(&Room::confirmBox)),
    Field("confirmMessage", Own(&Room::confirmMessage)), Field("confirmOkButton", Own(&Room::confirmOkButton)),
    Field("confirmCancelButton", Own(&Room::confirmCancelButton)), Field("messageBox", &Room::messageBox),
    Field("messageText", &Room::messageText), Field("messageOkButton", &Room::messageOkButton),
    // The menus.
    Field("topMenu", &Room::menus, &RoomMenus::topMenu), Field("screenshot", &Room::menus, &RoomMenus::screenshot),
    Field("mainMenu", &Room::menus, &RoomMenus::mainMenu), Field("subMenuCat", &Room::menus, &RoomMenus::subMenuCat),
    Field("subMenuWall", &Room::menus, &RoomMenus::subMenuWall),
    Field("subMenuFloor", &Room::menus, &RoomMenus::subMenuFloor),
    Field("subMenuFurniture", &Room::menus, &RoomMenus::subMenuFurniture),
    Field("catList", &Room::menus, &RoomMenus::catList), Field("backButton", &Room::menus, &RoomMenus::backButton),
    Field("menuButton", &Room::menus, &RoomMenus::menuButton),
    Field("wardrobeButton", &Room::menus, &RoomMenus::wardrobeButton),
    Field("screenShotButton", &Room::menus, &RoomMenus::screenShotButton),
    Field("catButton", &Room::menus, &RoomMenus::catButton), Field("wallButton", &Room::menus, &RoomMenus::wallButton),
    Field("floorButton", &Room::menus, &RoomMenus::floorButton),
    Field("furnitureButton", &Room::menus, &RoomMenus::furnitureButton),
    Field("closeMenuButton", &Room::menus, &RoomMenus::closeMenuButton),
    Field("roomButton", &Room::menus, &RoomMenus::roomButton),
    Field("screenShotCloseButton", &Room::menus, &RoomMenus::screenShotCloseButton),
    // The girl and her menu.
    Field("girl", &Room::girl), Field("girlSkin", &Room::girlLayers, &GirlLayers::skin),
    Field("girlTop", &Room::girlLayers, &GirlLayers::top), Field("girlBack", &Room::girlLayers, &GirlLayers::back),
    Field("girlBottom", &Room::girlLayers, &GirlLayers::bottom),
    Field("girlAccessory", &Room::girlLayers, &GirlLayers::accessory),
    Field("girlHead", &Room::girlLayers, &GirlLayers::head), Field("girlMenu", &Room::girlMenu),
    Field("girlButton", &Room::girlButtons, &GirlMenuButtons::open),
    Field("girlWardrobeButton", &Room::girlButtons, &GirlMenuButtons::wardrobe),
    Field("girlBackwardButton", &Room::girlButtons, &GirlMenuButtons::backward),
    Field("girlForwardButton", &Room::girlButtons, &GirlMenuButtons::forward),
    Field("girlCloseButton", &Room::girlButtons, &GirlMenuButtons::close),
    // The wardrobe.
    Field("girlBox", &Room::wardrobe, &RoomWardrobe::girlBox),
    Field("contentSkin", &Room::wardrobe, &RoomWardrobe::contentSkin),
    Field("contentTop", &Room::wardrobe, &RoomWardrobe::contentTop),
    Field("contentBottom", &Room::wardrobe, &RoomWardrobe::contentBottom),
    Field("contentAccessory", &Room::wardrobe, &RoomWardrobe::contentAccessory),
    Field("contentHead", &Room::wardrobe, &RoomWardrobe::contentHead),
    Field("buyButton", &Room::wardrobe, &RoomWardrobe::buyButton),
    Field("girlBoxCloseButton", &Room::wardrobe, &RoomWardrobe::closeButton),
    Field("skinOffButton", &Room::wardrobe, &RoomWardrobe::skinOffButton),
    Field("previewSkin", &Room::wardrobe, &RoomWardrobe::preview, &GirlLayers::skin),
    Field("previewTop", &Room::wardrobe, &RoomWardrobe::preview, &GirlLayers::top),
    Field("previewBack", &Room::wardrobe, &RoomWardrobe::preview, &GirlLayers::back),
    Field("previewBottom", &Room::wardrobe, &RoomWardrobe::preview, &GirlLayers::bottom),
    Field("previewAccessory", &Room::wardrobe, &RoomWardrobe::preview, &GirlLayers::accessory),
    Field("previewHead", &Room::wardrobe, &RoomWardrobe::preview, &GirlLayers::head),
    Field("tabSkin", &Room::wardrobe, &RoomWardrobe::tabs, &GirlLayers::skin),
    Field("tabTop", &Room::wardrobe, &RoomWardrobe::tabs, &GirlLayers::top),
    Field("tabBottom", &Room::wardrobe, &RoomWardrobe::tabs, &GirlLayers::bottom),
    Field("tabAccessory", &Room::wardrobe, &RoomWardrobe::tabs, &GirlLayers::accessory),
    Field("tabHead", &Room::wardrobe, &RoomWardrobe::tabs, &GirlLayers::head));

// ---- build -----------------------------------------------------------------------------

void Room::OnCreate() {
  // The stage list normally loaded the progress already; a room opened first loads it here.
  Common::Initialize(engine());
  // Set only when nothing has set it yet, so resources chosen earlier stay in use.
  if (Common::assetResources == nullptr) Common::assetResources = &engine().resources();
  LocalizeLabels();
  // 1.
  if (sceneChanger == nullptr) {
    // Made only when the scene does not bring its own. The instance is renamed so that its name is
    // the same whatever the template's is.
    sceneChanger = scene().Instantiate(kSceneChangerTemplate);
    if (sceneChanger != nullptr) sceneChanger->SetName(kSceneChanger);
  }
  // 2.-3.
  HideBoxes();
  // 4.
  myGoals = PlayInfo::GetMyGoalInfoList();
  // Each of these lists can be null, and the steps that walk them check for that first.
  myItems = PlayInfo::GetMyRoomInfoList();
  myCats = PlayInfo::GetMyCatInfoList();
  // 5.-6.
  menus.CollectSubMenus();
  // Without the sheet, tabSprites keeps what it had and the build goes on.
  if (engine::SpriteSheetPtr tabs = engine().resources().LoadSpriteSheet(kTabSheet)) wardrobe.tabSprites = tabs->frames;
  BindControls();
  // 7.-9.
  AddSkinsFromGoals();
  BuildCatList();
  HideLockMarks();
  // 10.
  DisplayGirlPreviewContent("Skin");
  // 11.
  if (room == nullptr) engine::Log::Error("Room: the scene sets no Panel_Room");
  // The wall and floor sprites the scene starts with are noted before SetWallItem and SetFloorItem
  // run below.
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
    // Hidden only now, after the preview has been set and the lock marks in the wardrobe have been
    // dealt with.
    if (hidden != nullptr) hidden->SetActive(false);
  }
  // Taken last, so it reflects the room as the steps above left it and not the bare scene.
  savedArrangement_ = ArrangementOf();
}

void Room::LocalizeLabels() {
  // The room has no language switch, so its fixed labels are written once, before the
  // build hides the boxes that hold most of them.
  for (engine::GameObject* object : scene().FindObjectsWithTag(kTextTag)) {
    // The label's text is itself the lookup key and is overwritten by the result. A second pass
    // would look up the translated text, so this must run once per label.
    if (auto* label = object->GetComponent<engine::Text>()) label->text = Common::GetLocalizedText(label->text);
  }
}

// The currency panel is hidden along with the boxes; OnPhysicsStep shows it again while one of
// them is open.
void Room::HideBoxes() {
  for (engine::GameObject* box : {assetInfo, assetBox, confirmBox, messageBox}) {
    if (box != nullptr) box->SetActive(false);
  }
}

// Gives the player the skin that belongs to each goal on the list. This runs at each build, and
// the OwnsItem check is what keeps a skin from being added again.
void Room::AddSkinsFromGoals() {
  if (myGoals == nullptr) return;
  for (const auto& goal : *myGoals) {
    if (goal == nullptr) continue;
    const std::string skin = RoomItemName::Make("skin", goal->goalIdx);
    if (!OwnsItem(skin)) PlayInfo::AddMyRoomInfo(std::make_shared<Define::RoomInfo>(skin, "N"));
  }
}

// Makes one entry per named cat under the list's content, sets its picture and connects its drag
// handler to this room. Without the content object or the cats it logs an error and leaves the
// list alone.
void Room::BuildCatList() {
  engine::GameObject* content = menus.catList;
  if (content == nullptr || myCats == nullptr) {
    engine::Log::Error("Room: no cat list content");
    return;
  }
  // Counts only the entries really made, so a skipped cat or a failed template leaves no gap in
  // the column.
  int count = 0;
  for (const auto& cat : *myCats) {
    if (cat == nullptr || !cat->catName || cat->catName->empty()) continue;
    engine::GameObject* entry = scene().Instantiate(kCatListTemplate, content);
    if (entry == nullptr) continue;
    if (engine::RectTransform* rect = entry->rect()) {
      const engine::Vec2 p = rect->anchoredPosition();
      // Entries are offset from the template's own position: the first stays there, the third sits
      // 2 * kCatListStep lower.
      rect->SetAnchoredPosition({p.x, p.y - kCatListStep * static_cast<float>(count)});
    }
    if (auto* image = entry->GetComponent<engine::Image>()) {
      // When the sheet is missing or has no frames, the entry keeps the template's picture.
      if (engine::SpriteSheetPtr sheet = engine().resources().LoadSpriteSheet(CatSheetPath(*cat->catName))) {
        if (!sheet->frames.empty()) image->sprite = sheet->frames[0];
      }
    }
    // The entry is made here, so its drag handler is found in it and told of the room.
    engine::GameObject* add = entry->FindDescendant("Button_Add");
    auto* drag = add != nullptr ? add->GetComponent<RoomDrag>() : nullptr;
    if (drag != nullptr) {
      drag->targetName = *cat->catName;
      drag->room = this;
      drag->roomCanvas = room;
    } else {
      // The entry stays in the list without a working handler and is still counted, so the layout
      // below it holds.
      engine::Log::Error("Room: the cat list entry has no Button_Add with a RoomDrag");
    }
    ++count;
  }
  if (engine::RectTransform* rect = content->rect()) {
    // The height delta grows with the entries, three of them giving 3 * kCatListStep; a width
    // delta of 0 leaves the width to the anchors.
    rect->SetSizeDelta({0.0f, kCatListStep * static_cast<float>(count)});
  }
}

// Entries in the menus are named after their items, and the mark is the child named kUnavailable
// inside the entry. Both menus are searched for each owned item, and one without an entry or a
// mark there is passed over. Marks are only hidden here, never shown, so items not owned keep what
// the scene gives them.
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
  // The flag flips on each step and the work below runs only when it was false, so the panel and
  // counters update on every other step.
  isDisplay = !isDisplay;
  if (wasShown) return;
  // 2.
  const auto shown = [](engine::GameObject* box) { return box != nullptr && box->activeSelf(); };
  // Looks at each box's own active flag, not at its parents'.
  const bool anyBox = shown(assetBox) || shown(confirmBox) || shown(messageBox);
  if (assetInfo != nullptr) {
    if (anyBox && !assetInfo->activeSelf()) {
      // SetActive is called only when the state has to change, not on each pass.
      assetInfo->SetActive(true);
    } else if (!anyBox && assetInfo->activeSelf()) {
      assetInfo->SetActive(false);
    }
  }
  // 3.
  UpdateCounter(assetDiamond, PlayInfo::GetDiamond());
  UpdateCounter(assetEmerald, PlayInfo::GetEmerald());
}

// One move of a counter toward its stored amount. A gap of at least kCounterSnapGap is halved:
// where 200 is such a gap, 100 shown and 300 stored give 200. A smaller gap is closed in one go,
// so the count ends exactly on the stored value.
int Room::NextCounterValue(int shown, int stored) {
  // Widened before subtracting, since the difference or the sum of two ints may not fit in an int.
  const long long gap = static_cast<long long>(shown) - stored;
  if (std::llabs(gap) >= kCounterSnapGap) {
    return static_cast<int>((static_cast<long long>(shown) + stored) / 2);
  }
  return stored;
}

void Room::UpdateCounter(engine::Text* label, int stored) {
  if (label == nullptr) return;
  // The label's text is the only record of the amount shown. Nothing else may be written into it,
  // or the next move would start from the wrong number.
  const int shown = RoomItemName::ParseInt(label->text, 0);
  if (shown != stored) label->text = std::to_string(NextCounterValue(shown, stored));
}

void Room::OnDestroy() {
  // The history is reached through static calls and is not owned by this room, so an action left
  // there could be kept after the room is gone. A new closing action that is put into the history
  // needs to be added here too.
  for (const MenuAction& action : {CloseMainMenuAction(), CloseScreenShotModeAction(), ConfirmCancelAction(),
                                   HideMessageAction(), CloseAssetShopBoxAction(), CloseGirlPreviewBoxAction(),
                                   CloseRoomMenuAction()}) {
    HistoryManager::RemoveMenuHistory(action);
  }
}

// ---- helpers ---------------------------------------------------------------------------

bool Room::OwnsItem(std::string_view itemName) {
  // Asks PlayInfo afresh instead of reading myItems, so the answer does not rest on what OnCreate
  // fetched. Null entries and items without a name match nothing.
  const auto items = PlayInfo::GetMyRoomInfoList();
  if (items == nullptr) return false;
  for (const auto& item : *items) {
    if (item != nullptr && item->itemName && *item->itemName == itemName) return true;
  }
  return false;
}

// The cat's name is a folder in the path: "Tom" gives "Sprites/Cats/Tom/cat".
std::string Room::CatSheetPath(std::string_view catName) { return "Sprites/Cats/" + std::string(catName) + "/cat"; }

// Depth-first search by name: a child is tested before its own children, and its whole subtree
// before its next sibling, so the first match in that order wins. The parent itself is not tested.
// Null when nothing matches.
engine::GameObject* Room::FindLiveDescendant(const engine::GameObject& parent, std::string_view name) {
  for (const auto& child : parent.children()) {
    // An object waiting to be destroyed is still among the children. Skipping it, with all it
    // holds, keeps a removed item from being found in place of a live one of the same name.
    if (child->isDestroyRequested()) continue;
    if (child->name() == name) return child.get();
    if (engine::GameObject* found = FindLiveDescendant(*child, name)) return found;
  }
  return nullptr;
}

// Runs the action when the control is clicked, adding an event trigger if the control has none. A
// missing control is logged under the name in what; pass an empty name for a control that may
// rightly be absent, and nothing is logged.
void Room::BindClick(engine::GameObject* control, std::string_view what, std::function<void()> action) {
  if (control == nullptr) {
    if (!what.empty()) engine::Log::Error("Room: no control " + std::string(what) + " in the scene");
    return;
  }
  auto* trigger = control->GetComponent<engine::EventTrigger>();
  if (trigger == nullptr) trigger = control->AddComponent<engine::EventTrigger>();
  // The listener owns the action from here on, so whatever the action captures must stay valid as
  // long as the control can be clicked.
  trigger->AddListener(engine::PointerEventType::PointerClick,
                       [action = std::move(action)](engine::PointerEventData&) { action(); });
}

void Room::PlaySound(const char* name) {
  AudioManager::PlayEffect(name);
}

// Returns null, after logging, both when the sheet cannot be loaded and when it yields no such
// frame, so callers must check the result before using it.
engine::SpritePtr Room::SheetFrame(std::string_view sheet, int index) {
  engine::SpriteSheetPtr frames = engine().resources().LoadSpriteSheet(sheet);
  engine::SpritePtr frame = frames != nullptr ? frames->Frame(index) : nullptr;
  if (frame == nullptr) engine::Log::Error("Room: no frame " + std::to_string(index) + " in " + std::string(sheet));
  return frame;
}

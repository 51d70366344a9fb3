// Attaches the scene's controls to the room's operations, as pointer-click entries.
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "room/room.h"
#include "room/room_item_name.h"

namespace {

// A wardrobe list: the item category its entries are named by, and the pick operation
// they call with their number.
struct WardrobeList {
  // A pointer to member, so the table names a list of the wardrobe without needing a room;
  // BindControls applies it to its own wardrobe.
  engine::GameObject* RoomWardrobe::*view;
  const char* category;
  void (Room::*pick)(int);
};
// Each category must equal the prefix of the entry names in its list. An entry "top_3" under
// contentTop ends up calling SelectGirlPreviewTop(3).
constexpr WardrobeList kWardrobeLists[] = {
    {&RoomWardrobe::contentSkin, "skin", &Room::SelectGirlPreviewSkin},
    {&RoomWardrobe::contentTop, "top", &Room::SelectGirlPreviewTop},
    {&RoomWardrobe::contentBottom, "bottom", &Room::SelectGirlPreviewBottom},
    {&RoomWardrobe::contentAccessory, "accessory", &Room::SelectGirlPreviewAccessory},
    {&RoomWardrobe::contentHead, "head", &Room::SelectGirlPreviewHead},
};

// Every descendant of `parent` named "<category>_<number>".
void ForEachEntry(engine::GameObject* parent, std::string_view category,
                  const std::function<void(engine::GameObject&, int)>& visit) {
  // A list missing from the scene binds nothing, and this test also ends the recursion's need for
  // checks in the callers.
  if (parent == nullptr) return;
  for (const auto& child : parent->children()) {
    const std::string& name = child->name();
    // The length test drops a name that is nothing but the category, and HasNumber keeps out names
    // whose number could not be read.
    if (RoomItemName::Category(name) == category && name.size() > category.size() && RoomItemName::HasNumber(name)) {
      visit(*child, RoomItemName::Number(name));
      // A matched entry is not searched further, so its own children cannot be visited as entries.
      continue;
    }
    // Any other child is treated as a container and searched in turn, so entries may sit at any
    // depth below the list.
    ForEachEntry(child.get(), category, visit);
  }
}

}  // namespace

// The handlers keep a plain pointer to this room, so they are valid only while it lives. Controls
// found by name pattern, such as wall entries, tabs and packs, get their argument fixed here, when
// they are bound.
void Room::BindControls() {
  // The top bar and the menus.
  BindClick(menus.backButton, "Button_Back", [this] { GoStageList(); });
  BindClick(menus.menuButton, "Button_Menu", [this] { OpenMainMenu(); });
  BindClick(menus.wardrobeButton, "Button_Wardrobe", [this] { OpenGirlPreviewBox(); });
  BindClick(menus.screenShotButton, "Button_ScreenShot", [this] { OpenScreenShotMode(); });
  BindClick(assetOpenButton, "Button_Shop_Asset", [this] { OpenAssetShopBox(); });
  BindClick(menus.catButton, "Button_Cat", [this] { OpenSubMenuCat(); });
  BindClick(menus.wallButton, "Button_Wall", [this] { OpenSubMenuWall(); });
  BindClick(menus.floorButton, "Button_Floor", [this] { OpenSubMenuFloor(); });
  BindClick(menus.furnitureButton, "Button_Furniture", [this] { OpenSubMenuFurniture(); });
  BindClick(menus.closeMenuButton, "Button_Close_Menu", [this] { CloseMainMenu(); });
  BindClick(menus.roomButton, "Button_Room", [this] { CloseAllMenu(true); });
  BindClick(menus.screenShotCloseButton, "Button_ScreenShot_Close", [this] { CloseScreenShotMode(); });
  ForEachEntry(menus.subMenuWall, "wall", [this](engine::GameObject& entry, int no) {
    // The number is captured by value because the entry reference serves only the binding itself:
    // a click on "wall_2" runs SelectWall(2).
    BindClick(&entry, entry.name(), [this, no] { SelectWall(no); });
  });
  ForEachEntry(menus.subMenuFloor, "floor", [this](engine::GameObject& entry, int no) {
    BindClick(&entry, entry.name(), [this, no] { SelectFloor(no); });
  });
  // The girl and her menu.
  BindClick(girlButtons.open, "Button_Girl", [this] { OpenGirlMenu(); });
  BindClick(girlButtons.wardrobe, "Button_Girl_Wardrobe", [this] { OpenGirlPreviewBox(); });
  BindClick(girlButtons.backward, "Button_Girl_Backward", [this] { MoveBackwardGirl(); });
  BindClick(girlButtons.forward, "Button_Girl_Forward", [this] { MoveForwardGirl(); });
  BindClick(girlButtons.close, "Button_Girl_Close", [this] { CloseGirlMenu(); });
  // The wardrobe: its tabs are the tab images' objects.
  BindClick(wardrobe.closeButton, "Button_Girl_Box_Close", [this] { CloseGirlPreviewBox(); });
  BindClick(wardrobe.buyButton, "Button_Buy", [this] { BuyGirlPreviewItem(); });
  BindClick(wardrobe.skinOffButton, "Button_Skin_Off", [this] { HideGirlPreviewSkin(); });
  // The images and kTabNames are read with one index below, so both must keep the same order, or a
  // tab would open another tab's content.
  const auto tabs = wardrobe.tabs.InTabOrder();
  for (int i = 0; i < RoomWardrobe::kTabCount; ++i) {
    engine::Image* tab = tabs[static_cast<std::size_t>(i)];
    const char* name = RoomWardrobe::kTabNames[i];
    // A missing tab image is passed on as null so that BindClick can log it under its button name.
    // The handler copies the pointer to the name, not its text, which therefore has to stay in
    // kTabNames.
    BindClick(tab != nullptr ? &tab->gameObject() : nullptr, std::string("Button_") + name,
              [this, name] { DisplayGirlPreviewContent(name); });
  }
  for (const WardrobeList& list : kWardrobeLists) {
    // Copied out of the row so that the click handler holds the operation by value, next to the
    // entry's number.
    const auto pick = list.pick;
    // The member access binds tighter than the pointer-to-member operator, so this reads the
    // wardrobe's field chosen by list.view.
    ForEachEntry(wardrobe.*list.view, list.category, [this, pick](engine::GameObject& entry, int no) {
      BindClick(&entry, entry.name(), [this, pick, no] { (this->*pick)(no); });
    });
  }
  // The purchase boxes.
  BindClick(confirmOkButton, "Panel_Confirm/Button_Ok", [this] { ConfirmOk(); });
  BindClick(confirmCancelButton, "Panel_Confirm/Button_Cancel", [this] { ConfirmCancel(); });
  BindClick(messageOkButton, "Panel_Message/Button_Ok", [this] { HideMessage(); });
  BindClick(assetCloseButton, "Panel_Shop_Asset/Button_Close", [this] { CloseAssetShopBox(); });
  // Each pack is named after its catalogue entry, which gives its emerald count.
  for (engine::GameObject* buy : packButtons) {
    // The array holds the buy buttons; the catalogue name belongs to the parent, so the button
    // must stay a direct child of its pack.
    engine::GameObject* pack = buy != nullptr ? buy->parent() : nullptr;
    const auto info = pack != nullptr ? Goods::GetAssetInfo(pack->name()) : nullptr;  // logs an unknown name
    // An empty slot, a button without a parent and an unknown pack all end here and get no click
    // entry.
    if (info == nullptr) continue;
    // Only the count is kept for the handler, so a later click does not depend on the catalogue
    // entry.
    const int count = info->count;
    BindClick(buy, pack->name() + "/Button_Buy", [this, count] { OpenPurchaseEmerald(count); });
  }
}

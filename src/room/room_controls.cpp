// Attaches the scene's controls to the room's operations, as pointer-click entries.
#include <string>

#include "data/common.h"
#include "data/goods.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "room/room.h"
#include "room/room_item_name.h"

namespace {

// A wardrobe list: its scroll view, the item category its entries are named by, and the
// pick operation they call with their number.
struct WardrobeList {
  const char* view;
  const char* category;
  void (Room::*pick)(int);
};
constexpr WardrobeList kWardrobeLists[] = {
    {"ScrollView_Skin", "skin", &Room::SelectGirlPreviewSkin},
    {"ScrollView_Top", "top", &Room::SelectGirlPreviewTop},
    {"ScrollView_Bottom", "bottom", &Room::SelectGirlPreviewBottom},
    {"ScrollView_Accessory", "accessory", &Room::SelectGirlPreviewAccessory},
    {"ScrollView_Head", "head", &Room::SelectGirlPreviewHead},
};
constexpr const char* kTabs[] = {"Skin", "Top", "Bottom", "Accessory", "Head"};

// Every descendant of `parent` named "<category>_<number>".
void ForEachEntry(engine::GameObject* parent, std::string_view category,
                  const std::function<void(engine::GameObject&, int)>& visit) {
  if (parent == nullptr) return;
  for (const auto& child : parent->children()) {
    const std::string& name = child->name();
    if (RoomItemName::Category(name) == category && name.size() > category.size() && RoomItemName::HasNumber(name)) {
      visit(*child, RoomItemName::Number(name));
      continue;
    }
    ForEachEntry(child.get(), category, visit);
  }
}

}  // namespace

void Room::BindControls() {
  const auto bind = [this](engine::GameObject* parent, std::string_view name, std::function<void()> action) {
    engine::GameObject* control = parent != nullptr ? parent->FindDescendant(name) : scene().Find(name);
    BindClick(control, name, std::move(action));
  };
  // The top bar and the menus.
  bind(menus.topMenu, "Button_Back", [this] { GoStageList(); });
  bind(menus.topMenu, "Button_Menu", [this] { OpenMainMenu(); });
  bind(menus.topMenu, "Button_Wardrobe", [this] { OpenGirlPreviewBox(); });
  bind(menus.topMenu, "Button_ScreenShot", [this] { OpenScreenShotMode(); });
  bind(menus.topMenu, "Button_Shop_Asset", [this] { OpenAssetShopBox(); });
  bind(menus.mainMenu, "Button_Cat", [this] { OpenSubMenuCat(); });
  bind(menus.mainMenu, "Button_Wall", [this] { OpenSubMenuWall(); });
  bind(menus.mainMenu, "Button_Floor", [this] { OpenSubMenuFloor(); });
  bind(menus.mainMenu, "Button_Furniture", [this] { OpenSubMenuFurniture(); });
  bind(menus.mainMenu, "Button_Close_Menu", [this] { CloseMainMenu(); });
  bind(nullptr, "Button_Room", [this] { CloseAllMenu(true); });
  bind(menus.screenshot, "Button_ScreenShot_Close", [this] { CloseScreenShotMode(); });
  ForEachEntry(menus.subMenuWall, "wall", [this](engine::GameObject& entry, int no) {
    BindClick(&entry, entry.name(), [this, no] { SelectWall(no); });
  });
  ForEachEntry(menus.subMenuFloor, "floor", [this](engine::GameObject& entry, int no) {
    BindClick(&entry, entry.name(), [this, no] { SelectFloor(no); });
  });
  // The girl and her menu.
  bind(girl, "Button_Girl", [this] { OpenGirlMenu(); });
  bind(girlMenu, "Button_Girl_Wardrobe", [this] { OpenGirlPreviewBox(); });
  bind(girlMenu, "Button_Girl_Backward", [this] { MoveBackwardGirl(); });
  bind(girlMenu, "Button_Girl_Forward", [this] { MoveForwardGirl(); });
  bind(girlMenu, "Button_Girl_Close", [this] { CloseGirlMenu(); });
  // The wardrobe.
  bind(wardrobe.girlBox, "Button_Girl_Box_Close", [this] { CloseGirlPreviewBox(); });
  bind(wardrobe.girlBox, "Button_Buy", [this] { BuyGirlPreviewItem(); });
  bind(wardrobe.girlBox, "Button_Skin_Off", [this] { HideGirlPreviewSkin(); });
  for (const char* tab : kTabs) {
    bind(wardrobe.girlBox, std::string("Button_") + tab, [this, tab] { DisplayGirlPreviewContent(tab); });
  }
  for (const WardrobeList& list : kWardrobeLists) {
    const auto pick = list.pick;
    ForEachEntry(wardrobe.girlBox != nullptr ? wardrobe.girlBox->FindDescendant(list.view) : nullptr, list.category,
                 [this, pick](engine::GameObject& entry, int no) {
                   BindClick(&entry, entry.name(), [this, pick, no] { (this->*pick)(no); });
                 });
  }
  // The purchase boxes.
  bind(confirmBox, "Button_Ok", [this] { ConfirmOk(); });
  bind(confirmBox, "Button_Cancel", [this] { ConfirmCancel(); });
  bind(messageBox, "Button_Ok", [this] { HideMessage(); });
  bind(assetBox, "Button_Close", [this] { CloseAssetShopBox(); });
  if (assetShop != nullptr) {
    for (const auto& pack : assetShop->children()) {
      const auto info = Goods::GetAssetInfo(pack->name());  // logs an unknown name
      if (info == nullptr) continue;
      const int count = info->count;
      bind(pack.get(), "Button_Buy", [this, count] { OpenPurchaseEmerald(count); });
    }
  }
}

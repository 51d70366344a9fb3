#pragma once

#include <vector>

namespace engine {
class GameObject;
}

// The room's slide-in menus: the top bar, the screenshot panel shown while the bar is
// away, the main menu and its four sub menus, and their buttons.
struct RoomMenus {
  engine::GameObject* topMenu = nullptr;     // "Panel_Top"
  engine::GameObject* screenshot = nullptr;  // "Panel_ScreenShot"
  engine::GameObject* mainMenu = nullptr;    // "Panel_Menu"
  engine::GameObject* subMenuCat = nullptr;
  engine::GameObject* subMenuWall = nullptr;
  engine::GameObject* subMenuFloor = nullptr;
  engine::GameObject* subMenuFurniture = nullptr;
  std::vector<engine::GameObject*> subMenus;  // cat, wall, floor, furniture (the set ones)
  engine::GameObject* catList = nullptr;      // the cat sub menu's "Content", filled when built
  // The top bar's.
  engine::GameObject* backButton = nullptr;
  engine::GameObject* menuButton = nullptr;
  engine::GameObject* wardrobeButton = nullptr;
  engine::GameObject* screenShotButton = nullptr;
  // The main menu's.
  engine::GameObject* catButton = nullptr;
  engine::GameObject* wallButton = nullptr;
  engine::GameObject* floorButton = nullptr;
  engine::GameObject* furnitureButton = nullptr;
  engine::GameObject* closeMenuButton = nullptr;
  engine::GameObject* roomButton = nullptr;             // "Button_Room": a tap on the room closes them
  engine::GameObject* screenShotCloseButton = nullptr;  // "Button_ScreenShot_Close"

  // Fills subMenus from the four.
  void CollectSubMenus();
};

// The girl's tap area "Button_Girl" and the buttons of her menu "Girl_Menu".
struct GirlMenuButtons {
  engine::GameObject* open = nullptr;
  engine::GameObject* wardrobe = nullptr;
  engine::GameObject* backward = nullptr;
  engine::GameObject* forward = nullptr;
  engine::GameObject* close = nullptr;
};

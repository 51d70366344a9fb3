#pragma once

#include <vector>

namespace engine {
class GameObject;
}

// The room's slide-in menus: the top bar, the screenshot panel shown while the bar is
// away, the main menu and its four sub menus.
struct RoomMenus {
  engine::GameObject* topMenu = nullptr;     // "Panel_Top"
  engine::GameObject* screenshot = nullptr;  // "Panel_ScreenShot"
  engine::GameObject* mainMenu = nullptr;    // "Panel_Menu"
  engine::GameObject* subMenuCat = nullptr;
  engine::GameObject* subMenuWall = nullptr;
  engine::GameObject* subMenuFloor = nullptr;
  engine::GameObject* subMenuFurniture = nullptr;
  std::vector<engine::GameObject*> subMenus;  // cat, wall, floor, furniture (the found ones)

  // Fills subMenus from the four.
  void CollectSubMenus();
};

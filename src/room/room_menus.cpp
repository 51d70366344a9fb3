/*
 * Lists the sub menus that are set, in a fixed order.
 */
#include "room/room_menus.h"

void RoomMenus::CollectSubMenus() {
  subMenus.clear();
  for (engine::GameObject* menu : {subMenuCat, subMenuWall, subMenuFloor, subMenuFurniture}) {
    if (menu != nullptr) subMenus.push_back(menu);
  }
}

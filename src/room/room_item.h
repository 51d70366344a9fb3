#pragma once

#include <memory>
#include <vector>

#include "data/define.h"
#include "engine/core/component.h"
#include "engine/core/sprite.h"

namespace engine {
class GameObject;
}
class Room;

// A cat or furniture item placed in the room, with its item menu: flip, next picture
// (cats only), one place back or forward in drawing order, remove. Every change is
// recorded in the progress store at once (not saved to disk).
//
// Content: the root of "Prefabs/Room/Cat" and "Prefabs/Room/Furniture" (tagged
// "RoomItem"), whose template sets the descendants "Skin" (the picture, at scale
// (±1.5, 1.5, 1)), "Button_Item" (the tap area; a tap opens the menu) and "Menu" (tagged
// "RoomMenu") with its buttons Button_Flip, Button_Change (cats only), Button_Backward,
// Button_Forward, Button_Remove and Button_Close, bound when the item is created. The
// room that makes the item sets `room`.
class RoomItem : public engine::Component {
 public:
  // The first two children of the room panel are fixed background elements.
  static constexpr int kFirstItemSibling = 2;
  // Canvas units between an item and its menu, and between a menu and the room's edge.
  static constexpr float kMenuGap = 2.0f;

  Room* room = nullptr;  // on "ScriptManager"
  engine::GameObject* skin = nullptr;
  engine::GameObject* tapArea = nullptr;  // "Button_Item"
  engine::GameObject* menu = nullptr;
  engine::GameObject* flipButton = nullptr;
  engine::GameObject* changeButton = nullptr;
  engine::GameObject* backwardButton = nullptr;
  engine::GameObject* forwardButton = nullptr;
  engine::GameObject* removeButton = nullptr;
  engine::GameObject* closeButton = nullptr;
  // The frames of the cat's sheet; empty for furniture.
  std::vector<engine::SpritePtr> sprites;
  // Frame indices of the picture cycle (all full poses of the cat sheet).
  std::vector<int> orders{0, 6, 7, 10, 12, 14, 18, 19, 21, 23};
  // Position in the cycle; 0 for a new item, −1 when loaded on another picture than the
  // first, so that the next change starts the cycle.
  int order = 0;

  void OpenItemMenu(engine::GameObject* itemMenu);
  void CloseItemMenu(engine::GameObject* item);
  void ChangeSkin(engine::GameObject* item);
  void ReverseItem(engine::GameObject* item);
  void MoveBackwardItem(engine::GameObject* item);
  void MoveForwardItem(engine::GameObject* item);
  void RemoveItem(engine::GameObject* item);
  // The record of the item (its RoomItem's): name, anchored position, "Skin" x scale and
  // picture name.
  static std::shared_ptr<Define::ActiveRoomItem> GetItemData(engine::GameObject* item);
  // Puts an element's menu beside it (above in the lower half of the room, below in the
  // upper half), shifted sideways to stay inside the room. Used for the girl's menu too.
  static void PlaceMenu(engine::GameObject& item, engine::GameObject& menu);

  void OnCreate() override;

 private:
  // Stores the item's record and the room's drawing order.
  void Record(engine::GameObject* item);
  void BindMenu();
};

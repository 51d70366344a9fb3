/*
 * Runs a placed item's menu: a tap opens it, and its buttons flip, re-picture, reorder or remove
 * the item. BindMenu connects the controls once, at creation, and each button calls its operation
 * with the item itself. An operation changes the scene object first and then calls Record, which
 * reads the new state back through GetItemData and hands it to PlayInfo. Removal instead deletes
 * the record by name. Menu visibility and the back-key entry are shared with the other room menus
 * through `room`; without a room the item still works, but only its own menu is touched.
 */
#include "room/room_item.h"

#include <algorithm>
#include <string>

#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"
#include "room/room.h"

// `room` is not among the registered fields, so whoever creates the item has to set it.
ENGINE_REGISTER_COMPONENT(RoomItem, Field("sprites", &RoomItem::sprites), Field("orders", &RoomItem::orders),
                          Field("order", &RoomItem::order), Field("skin", &RoomItem::skin),
                          Field("tapArea", &RoomItem::tapArea), Field("menu", &RoomItem::menu),
                          Field("flipButton", &RoomItem::flipButton), Field("changeButton", &RoomItem::changeButton),
                          Field("backwardButton", &RoomItem::backwardButton),
                          Field("forwardButton", &RoomItem::forwardButton),
                          Field("removeButton", &RoomItem::removeButton), Field("closeButton", &RoomItem::closeButton));

namespace {

// Gives null when the item, its RoomItem, the skin or the image is missing, so callers need a
// single check.
engine::Image* SkinImage(engine::GameObject* item) {
  const auto* own = item != nullptr ? item->GetComponent<RoomItem>() : nullptr;
  return own != nullptr && own->skin != nullptr ? own->skin->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void RoomItem::OnCreate() { BindMenu(); }

void RoomItem::BindMenu() {
  engine::GameObject* item = &gameObject();
  if (tapArea != nullptr) {
    // A trigger already on the tap area is reused, which keeps the listeners it has.
    auto* trigger = tapArea->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = tapArea->AddComponent<engine::EventTrigger>();
    // A drag that ends over the item is not a tap.
    trigger->AddListener(engine::PointerEventType::PointerClick, [this](engine::PointerEventData& data) {
      if (!data.dragging && menu != nullptr) OpenItemMenu(menu);
    });
  }
  if (menu == nullptr) return;
  const std::pair<engine::GameObject*, void (RoomItem::*)(engine::GameObject*)> controls[] = {
      {flipButton, &RoomItem::ReverseItem},         {changeButton, &RoomItem::ChangeSkin},
      {backwardButton, &RoomItem::MoveBackwardItem}, {forwardButton, &RoomItem::MoveForwardItem},
      {removeButton, &RoomItem::RemoveItem},         {closeButton, &RoomItem::CloseItemMenu},
  };
  for (const auto& control : controls) {
    // Captured by value because `controls` is a local array, gone long before the first click.
    const auto operation = control.second;
    Room::BindClick(control.first, "", [this, item, operation] { (this->*operation)(item); });
  }
}

void RoomItem::OpenItemMenu(engine::GameObject* itemMenu) {
  if (itemMenu == nullptr) return;
  // Must precede ShowRoomMenu: run later, it would drop the history entry just added and hide the
  // menu again.
  if (room != nullptr) room->CloseAllMenu(true);
  if (itemMenu->parent() != nullptr) {
    // The menu's parent is the item; raising it draws item and menu over their siblings.
    itemMenu->parent()->SetAsLastSibling();
    PlaceMenu(*itemMenu->parent(), *itemMenu);
  }
  if (room != nullptr) {
    room->ShowRoomMenu(itemMenu);
  } else {
    itemMenu->SetActive(true);
  }
}

// The menu position is an offset from the item. Example: room 480 wide, item 80 high at (220,
// −50), menu 100 by 20. Then y is (80 + 20) / 2 + 2 = 52, and the centre is clamped to 240 − 50 −
// 2 = 188, so the menu goes to (−32, 52). An item at exactly y = 0 gets its menu below.
void RoomItem::PlaceMenu(engine::GameObject& item, engine::GameObject& menu) {
  if (item.rect() == nullptr || menu.rect() == nullptr || item.parent() == nullptr) return;
  const engine::Rect room = engine::UiLayout::LocalRect(*item.parent());
  const engine::Rect own = engine::UiLayout::LocalRect(item);
  const engine::Rect bar = engine::UiLayout::LocalRect(menu);
  const engine::Vec2 at = item.rect()->anchoredPosition();
  // Above an item in the lower half, below one in the upper half; never off the sides.
  const float y = (own.height + bar.height) * 0.5f + kMenuGap;
  const float halfRoom = room.width * 0.5f;
  const float halfBar = bar.width * 0.5f;
  // std::clamp needs its lower bound not above the upper one, so the menu may be at most the
  // room's width less two gaps.
  const float centre = std::clamp(at.x, -halfRoom + halfBar + kMenuGap, halfRoom - halfBar - kMenuGap);
  menu.rect()->SetAnchoredPosition({centre - at.x, at.y < 0.0f ? y : -y});
}

void RoomItem::CloseItemMenu(engine::GameObject* item) {
  if (item == nullptr) return;
  if (menu != nullptr) menu->SetActive(false);
  if (room == nullptr) return;
  room->SetActiveRoomItemSiblings();
  room->ForgetRoomMenu();
}

void RoomItem::Record(engine::GameObject* item) {
  // Call only after the change is made, since the record is read from the item's current state.
  PlayInfo::SetActiveRoomItem(GetItemData(item));
  if (room != nullptr) room->SetActiveRoomItemSiblings();
}

void RoomItem::ChangeSkin(engine::GameObject* item) {
  if (item == nullptr) return;
  if (tapArea != nullptr) {
    if (auto* image = tapArea->GetComponent<engine::Image>()) image->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
  }
  order += 1;
  const int cycle = static_cast<int>(orders.size());
  if (cycle > 0) {
    // The double remainder keeps the index in range for a negative `order` too. With the default
    // ten entries, order 1 shows frame 6, order 10 wraps to frame 0, and −1 has just become 0 and
    // shows frame 0.
    const int frame = orders[static_cast<std::size_t>(((order % cycle) + cycle) % cycle)];
    engine::Image* shown = SkinImage(item);
    // A frame outside `sprites` keeps the present picture, though `order` has advanced and the
    // item is still recorded.
    if (shown != nullptr && frame >= 0 && frame < static_cast<int>(sprites.size()) &&
        sprites[static_cast<std::size_t>(frame)] != nullptr) {
      shown->sprite = sprites[static_cast<std::size_t>(frame)];
    }
  }
  Record(item);
}

void RoomItem::ReverseItem(engine::GameObject* item) {
  if (item == nullptr) return;
  if (skin != nullptr) {
    const engine::Vec3 s = skin->transform().localScale();
    // Mirrors only the picture, not the item's root, by turning an x scale of 1.5 into −1.5 and
    // back. GetItemData stores this x scale, so its sign carries the flip.
    skin->transform().SetLocalScale({-s.x, s.y, 1.0f});
  }
  Record(item);
}

void RoomItem::MoveBackwardItem(engine::GameObject* item) {
  if (item == nullptr) return;
  const int index = item->GetSiblingIndex();
  if (index <= kFirstItemSibling - 1) return;  // the background stays behind every item
  item->SetSiblingIndex(index - 1);
  Record(item);
}

void RoomItem::MoveForwardItem(engine::GameObject* item) {
  if (item == nullptr) return;
  item->SetSiblingIndex(item->GetSiblingIndex() + 1);
  Record(item);
}

void RoomItem::RemoveItem(engine::GameObject* item) {
  if (item == nullptr) return;
  // The store finds the record by the item's name, which is read before the object is destroyed.
  PlayInfo::RemoveActiveRoomItem(item->name());
  item->Destroy();
  if (room == nullptr) return;
  room->SetActiveRoomItemSiblings();
  room->ForgetRoomMenu();  // its menu went with it
}

std::shared_ptr<Define::ActiveRoomItem> RoomItem::GetItemData(engine::GameObject* item) {
  auto data = std::make_shared<Define::ActiveRoomItem>();
  // A null item yields a default record rather than a null pointer, so Record always has an object
  // to pass on.
  if (item == nullptr) return data;
  data->itemName = item->name();
  if (item->rect() != nullptr) {
    data->posX = item->rect()->anchoredPosition().x;
    data->posY = item->rect()->anchoredPosition().y;
  }
  const auto* own = item->GetComponent<RoomItem>();
  if (own != nullptr && own->skin != nullptr) data->scaleX = own->skin->transform().localScale().x;
  engine::Image* image = SkinImage(item);
  data->sprite = image != nullptr && image->sprite != nullptr ? image->sprite->name : std::string();
  return data;
}

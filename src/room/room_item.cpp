#include "room/room_item.h"

#include <algorithm>
#include <string>

#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"
#include "room/room.h"

ENGINE_REGISTER_COMPONENT(RoomItem, Field("sprites", &RoomItem::sprites), Field("orders", &RoomItem::orders),
                          Field("order", &RoomItem::order));

namespace {

engine::Image* SkinImage(engine::GameObject* item) {
  engine::GameObject* skin = item != nullptr ? item->FindDescendant(RoomItem::kSkin) : nullptr;
  return skin != nullptr ? skin->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void RoomItem::OnCreate() {
  if (engine::GameObject* manager = scene().Find(Room::kScriptManager)) room = manager->GetComponent<Room>();
  BindMenu();
}

void RoomItem::BindMenu() {
  engine::GameObject* item = &gameObject();
  engine::GameObject* menu = item->FindDescendant(kMenu);
  if (engine::GameObject* tap = item->FindDescendant(kButtonItem)) {
    auto* trigger = tap->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = tap->AddComponent<engine::EventTrigger>();
    // A drag that ends over the item is not a tap.
    trigger->AddListener(engine::PointerEventType::PointerClick, [this, menu](engine::PointerEventData& data) {
      if (!data.dragging && menu != nullptr) OpenItemMenu(menu);
    });
  }
  if (menu == nullptr) return;
  const std::pair<const char*, void (RoomItem::*)(engine::GameObject*)> controls[] = {
      {"Button_Flip", &RoomItem::ReverseItem},         {"Button_Change", &RoomItem::ChangeSkin},
      {"Button_Backward", &RoomItem::MoveBackwardItem}, {"Button_Forward", &RoomItem::MoveForwardItem},
      {"Button_Remove", &RoomItem::RemoveItem},         {"Button_Close", &RoomItem::CloseItemMenu},
  };
  for (const auto& control : controls) {
    const auto operation = control.second;
    Room::BindClick(menu->FindDescendant(control.first), "", [this, item, operation] { (this->*operation)(item); });
  }
}

void RoomItem::OpenItemMenu(engine::GameObject* menu) {
  if (menu == nullptr) return;
  if (room != nullptr) room->CloseAllMenu(true);
  if (menu->parent() != nullptr) {
    menu->parent()->SetAsLastSibling();
    PlaceMenu(*menu->parent(), *menu);
  }
  if (room != nullptr) {
    room->ShowRoomMenu(menu);
  } else {
    menu->SetActive(true);
  }
}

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
  const float centre = std::clamp(at.x, -halfRoom + halfBar + kMenuGap, halfRoom - halfBar - kMenuGap);
  menu.rect()->SetAnchoredPosition({centre - at.x, at.y < 0.0f ? y : -y});
}

void RoomItem::CloseItemMenu(engine::GameObject* item) {
  if (item == nullptr) return;
  if (engine::GameObject* menu = item->FindDescendant(kMenu)) menu->SetActive(false);
  if (room == nullptr) return;
  room->SetActiveRoomItemSiblings();
  room->ForgetRoomMenu();
}

void RoomItem::Record(engine::GameObject* item) {
  PlayInfo::SetActiveRoomItem(GetItemData(item));
  if (room != nullptr) room->SetActiveRoomItemSiblings();
}

void RoomItem::ChangeSkin(engine::GameObject* item) {
  if (item == nullptr) return;
  if (engine::GameObject* tap = item->FindDescendant(kButtonItem)) {
    if (auto* image = tap->GetComponent<engine::Image>()) image->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
  }
  order += 1;
  const int cycle = static_cast<int>(orders.size());
  if (cycle > 0) {
    const int frame = orders[static_cast<std::size_t>(((order % cycle) + cycle) % cycle)];
    engine::Image* skin = SkinImage(item);
    if (skin != nullptr && frame >= 0 && frame < static_cast<int>(sprites.size()) &&
        sprites[static_cast<std::size_t>(frame)] != nullptr) {
      skin->sprite = sprites[static_cast<std::size_t>(frame)];
    }
  }
  Record(item);
}

void RoomItem::ReverseItem(engine::GameObject* item) {
  if (item == nullptr) return;
  if (engine::GameObject* skin = item->FindDescendant(kSkin)) {
    const engine::Vec3 s = skin->transform().localScale();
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
  PlayInfo::RemoveActiveRoomItem(item->name());
  item->Destroy();
  if (room == nullptr) return;
  room->SetActiveRoomItemSiblings();
  room->ForgetRoomMenu();  // its menu went with it
}

std::shared_ptr<Define::ActiveRoomItem> RoomItem::GetItemData(engine::GameObject* item) {
  auto data = std::make_shared<Define::ActiveRoomItem>();
  if (item == nullptr) return data;
  data->itemName = item->name();
  if (item->rect() != nullptr) {
    data->posX = item->rect()->anchoredPosition().x;
    data->posY = item->rect()->anchoredPosition().y;
  }
  if (engine::GameObject* skin = item->FindDescendant(kSkin)) data->scaleX = skin->transform().localScale().x;
  engine::Image* image = SkinImage(item);
  data->sprite = image != nullptr && image->sprite != nullptr ? image->sprite->name : std::string();
  return data;
}

/*
 * Turns one drag gesture into either moving an element already in the room or pulling a new one
 * out of a menu list. The type text, compared in upper case, selects between the two. BeginDrag
 * settles the target, the pointer gap and the limits in fields, Drag relies on them for each move,
 * and EndDrag records, places, offers for sale or destroys the result. A gesture can also end at
 * its start, by being handed to a scroll view or by clearing the event's pointerDrag.
 */
#include "room/room_drag.h"

#include <cmath>

#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_layout.h"
#include "room/room.h"
#include "room/room_item.h"
#include "room/room_item_name.h"

// The quoted names are the keys under which field values are set from outside the class. Note that
// "dragType" fills the member type, while the others match their members.
ENGINE_REGISTER_COMPONENT(RoomDrag, Field("dragType", &RoomDrag::type), Field("targetName", &RoomDrag::targetName),
                          Field("target", &RoomDrag::target), Field("room", &RoomDrag::room),
                          Field("roomCanvas", &RoomDrag::roomCanvas), Field("minExtraX", &RoomDrag::minExtraX),
                          Field("maxExtraX", &RoomDrag::maxExtraX), Field("minExtraY", &RoomDrag::minExtraY),
                          Field("maxExtraY", &RoomDrag::maxExtraY));

namespace {

// These are written in upper case because they are compared with RoomItemName::Upper(type); a
// lower-case letter here would never match.
constexpr const char* kCatButton = "CAT_BUTTON";
constexpr const char* kFurnitureButton = "FURNITURE_BUTTON";
constexpr const char* kGirl = "GIRL";
constexpr const char* kCat = "CAT";
constexpr const char* kFurniture = "FURNITURE";
constexpr float kDefaultAspect = 9.0f / 16.0f;  // height / width of a screen without size

// Comparisons with NaN are false, so without this a NaN would slip past both limits in Clamp and
// reach the element's position.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// The limits are for the element's centre, measured from the canvas centre, so half the element's
// size is taken off each side. With a canvas 270 high, an element 60 high and no extra margins, y
// runs from 30 - 135 = -105 to 135 - 30 = 105.
RoomDrag::Bounds RoomDrag::ComputeBounds(std::string_view upperType, engine::Vec2 size, engine::Vec2 screenPixels,
                                         const Margins& margins) {
  // The canvas's own height (Canvas::ScaleFor): 480 units wide up to 16:9, 270 high wider.
  const float canvasHeight = screenPixels.x > 0.0f && screenPixels.y > 0.0f
                                 ? screenPixels.y / engine::Canvas::ScaleFor(screenPixels)
                                 : kDefaultAspect * kRoomWidth;
  const float w = size.x;
  const float h = size.y;
  Bounds b;
  // The extra margins are signed and simply added: a positive minExtraX moves the left limit to
  // the right, and a positive maxExtraX moves the right limit outwards.
  b.minX = margins.minExtraX + (w * 0.5f - kHalfRoomWidth + kEdgeMargin);
  b.maxX = margins.maxExtraX + (-w * 0.5f + kHalfRoomWidth - kEdgeMargin);
  b.minY = h * 0.5f - canvasHeight * 0.5f + margins.minExtraY;
  b.maxY = canvasHeight * 0.5f - h * 0.5f + margins.maxExtraY;
  // The caps can only lower the upper limit; a screen that already allows less keeps its own
  // value, and the lower limit is untouched.
  if (upperType == kGirl) b.maxY = std::min(b.maxY, kGirlMaxY);
  if (upperType == kFurniture) b.maxY = std::min(b.maxY, kFurnitureMaxY);
  return b;
}

// Both axes are limited independently. With y limits of -105 and 105, a y of 130 becomes 105,
// while a NaN first becomes 0 and is then checked like any other value.
engine::Vec2 RoomDrag::Clamp(engine::Vec2 anchored, const Bounds& bounds) {
  engine::Vec2 p{Finite(anchored.x), Finite(anchored.y)};
  if (p.x <= bounds.minX) {
    p.x = bounds.minX;
  } else if (p.x >= bounds.maxX) {
    p.x = bounds.maxX;
  }
  if (p.y <= bounds.minY) {
    p.y = bounds.minY;
  } else if (p.y >= bounds.maxY) {
    p.y = bounds.maxY;
  }
  return p;
}

// Must list the same events that OnPointerEvent dispatches, or a drag would lack its start or end.
bool RoomDrag::Handles(engine::PointerEventType eventType) const {
  return eventType == engine::PointerEventType::BeginDrag || eventType == engine::PointerEventType::Drag ||
         eventType == engine::PointerEventType::EndDrag;
}

void RoomDrag::OnPointerEvent(engine::PointerEventType eventType, engine::PointerEventData& data) {
  switch (eventType) {
    case engine::PointerEventType::BeginDrag:
      BeginDrag(data);
      break;
    case engine::PointerEventType::Drag:
      Drag(data);
      break;
    case engine::PointerEventType::EndDrag:
      EndDrag(data);
      break;
    default:
      break;
  }
}

// True for menu entries, whose drag creates a new copy, and false for elements that are themselves
// moved.
bool RoomDrag::IsButtonType() const {
  const std::string upper = RoomItemName::Upper(type);
  return upper == kCatButton || upper == kFurnitureButton;
}

bool RoomDrag::ForwardToScrollView(engine::PointerEventData& data) {
  const engine::Vec2 moved = data.position - data.pressPosition;
  // Mostly vertical movement means scrolling the list. A move of (4, -9) scrolls; (10, -10) is a
  // tie and counts as pulling the entry out.
  if (std::fabs(moved.y) <= std::fabs(moved.x)) return false;
  for (engine::GameObject* o = gameObject().parent(); o != nullptr; o = o->parent()) {
    auto* scroll = o->GetComponent<engine::ScrollRect>();
    // A scroll view that does not scroll vertically is passed over, and the search goes on to the
    // next parent.
    if (scroll == nullptr || !scroll->vertical) continue;
    // Later Drag and EndDrag events follow pointerDrag to the scroll view. It has missed the start
    // of the gesture, so BeginDrag is passed to it by hand.
    data.pointerDrag = o;
    scroll->OnPointerEvent(engine::PointerEventType::BeginDrag, data);
    return true;
  }
  return false;
}

engine::GameObject* RoomDrag::CreateCopy(const std::string& upperType, engine::Vec2 pointer) {
  const bool isCat = upperType == kCatButton;
  // For furniture, a targetName of "7" gives "furniture_7". This name is also what EndDrag uses to
  // check ownership and to make the offer, so it must match the item names used there.
  const std::string name = isCat ? targetName : "furniture_" + targetName;
  // Each cat and each furniture number is placed once.
  if (roomCanvas != nullptr && Room::FindLiveDescendant(*roomCanvas, name) != nullptr) return nullptr;
  engine::GameObject* canvas = room != nullptr ? room->canvas : nullptr;
  engine::GameObject* copy = scene().Instantiate(isCat ? Room::kCatTemplate : Room::kFurnitureTemplate, canvas);
  if (copy == nullptr) return nullptr;
  copy->SetName(name);
  // Done before BeginDrag measures the gap between element and pointer, so that the gap is taken
  // from the copy's starting place under the pointer.
  engine::UiLayout::SetScreenPosition(*copy, pointer);
  if (room != nullptr) room->AttachItem(*copy);
  auto* item = copy->GetComponent<RoomItem>();
  engine::GameObject* skin = item != nullptr ? item->skin : nullptr;
  auto* skinImage = skin != nullptr ? skin->GetComponent<engine::Image>() : nullptr;
  engine::Resources& resources = engine().resources();
  if (isCat) {
    engine::SpriteSheetPtr sheet = resources.LoadSpriteSheet(Room::CatSheetPath(targetName));
    // The item receives the whole set of frames, while the picture starts with the first; an empty
    // sheet leaves the template's picture in place.
    if (sheet != nullptr && item != nullptr) item->sprites = sheet->frames;
    if (sheet != nullptr && skinImage != nullptr && !sheet->frames.empty()) skinImage->sprite = sheet->frames[0];
  } else {
    engine::SpriteSheetPtr sheet = resources.LoadSpriteSheet(Room::kFurnitureSheet);
    // A targetName that is not a number falls back to -1. Without a frame the error is logged, but
    // the copy is still returned and keeps the template's picture.
    engine::SpritePtr frame = sheet != nullptr ? sheet->Frame(RoomItemName::ParseInt(targetName, -1)) : nullptr;
    if (frame == nullptr) engine::Log::Error("RoomDrag: no furniture picture " + targetName);
    if (frame != nullptr && skinImage != nullptr) skinImage->sprite = frame;
  }
  return copy;
}

void RoomDrag::BeginDrag(engine::PointerEventData& data) {
  const std::string upper = RoomItemName::Upper(type);
  // 1.-3.
  if (upper == kCatButton || upper == kFurnitureButton) {
    // Tested before the copy is made, so scrolling the list creates no object.
    if (ForwardToScrollView(data)) return;
    target = CreateCopy(upper, data.position);
    if (target == nullptr) {
      data.pointerDrag = nullptr;  // cancels this drag: no Drag or EndDrag follows
      return;
    }
  }
  if (target == nullptr || target->rect() == nullptr) {
    data.pointerDrag = nullptr;
    return;
  }
  // 4.
  targetRect = engine::UiLayout::LocalRect(*target);
  const engine::Vec3 position = target->transform().position();
  // The gap keeps the element from jumping to the pointer. Grabbed at (190, 140) with its position
  // at (200, 150), it has a gap of (10, 10); a pointer at (250, 140) then puts it at (260, 150)
  // before clamping.
  gapPosition = engine::Vec2{position.x, position.y} - data.position;
  // 5.-6.
  const Bounds b = ComputeBounds(upper, {targetRect.width, targetRect.height}, engine().screenSize(),
                                 Margins{minExtraX, maxExtraX, minExtraY, maxExtraY});
  // Kept for the whole gesture, so Drag need not measure the element or the screen on each move.
  minPositionX = b.minX;
  maxPositionX = b.maxX;
  minPositionY = b.minY;
  maxPositionY = b.maxY;
}

void RoomDrag::Drag(engine::PointerEventData& data) {
  if (target == nullptr || target->rect() == nullptr) return;
  // The order matters: the pointer gives a screen position, which is applied first and then read
  // back as an anchored position, the units in which the limits are expressed.
  engine::UiLayout::SetScreenPosition(*target, data.position + gapPosition);
  const Bounds b{minPositionX, maxPositionX, minPositionY, maxPositionY};
  target->rect()->SetAnchoredPosition(Clamp(target->rect()->anchoredPosition(), b));
}

void RoomDrag::EndDrag(engine::PointerEventData&) {
  if (target == nullptr) return;
  const std::string upper = RoomItemName::Upper(type);
  // 2. A placed element: record where it is now.
  if (upper == kGirl || upper == kCat || upper == kFurniture) {
    // Passes the object carrying this component, not target; SaveRoomItem climbs from there to the
    // placed element.
    if (room != nullptr) room->SaveRoomItem(&gameObject());
    return;
  }
  if (upper != kCatButton && upper != kFurnitureButton) return;
  engine::GameObject* copy = target;
  // Cleared before any of the exits below, so this menu entry keeps no pointer to a copy that was
  // placed or destroyed.
  target = nullptr;
  // 1. Dropped back over the menu.
  if (copy->rect() == nullptr || copy->rect()->anchoredPosition().x < kDropBackX || room == nullptr ||
      roomCanvas == nullptr) {
    // The copy is also discarded when the room or its canvas is missing, since it could not be
    // placed. A drop exactly at kDropBackX counts as inside the room.
    copy->Destroy();
    return;
  }
  // 3.-4.
  const bool owned = upper == kCatButton || Room::OwnsItem(copy->name());
  if (owned) {
    // The copy must become a child of the room panel before it is saved, because the drawing order
    // is recorded from that panel's children.
    room->PlaceInRoom(*copy);
    room->SaveRoomItem(copy);
    return;
  }
  // The result is not needed: the copy goes away whether or not an offer was shown. Its name is
  // read here, before Destroy.
  room->OfferRoomItem(copy->name());
  copy->Destroy();  // after buying, the player drags the item again
}

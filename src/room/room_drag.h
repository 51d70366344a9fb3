#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {
class GameObject;
}
class Room;

// The drag handler of everything the player moves in the room. By `type` (compared in
// upper case):
//   "CAT_BUTTON"        a cat list entry: a drag creates the cat "Prefabs/Room/Cat" named
//                       `targetName` and drops it into the room (once per cat);
//   "FURNITURE_BUTTON"  a furniture menu entry: a drag creates "Prefabs/Room/Furniture"
//                       named "furniture_" + `targetName`; dropping one not owned offers
//                       it for sale instead of placing it;
//   "GIRL", "CAT", "FURNITURE"  a placed element: the drag moves `target` and records it.
// While dragging, the target's anchored position stays inside bounds that keep it on
// screen (5 units inside the left and right edges; the girl's top at most 40 and
// furniture's at most 44 above the centre line). A drop with the anchored x below −96
// (back over the menu) discards a new copy.
//
// On a list entry a mostly vertical drag is handed to the enclosing scroll view, so the
// lists scroll and sideways drags pull items out.
//
// Content: on a raycast UI object (the handler is found from the hit graphic upward);
// `type` (the document key "dragType", as "type" names the component), `targetName`,
// `target` and the margins are set by the scene or template; `room` and `roomCanvas` by
// the scene, or by the room (Room::AttachItem) for the entries and items it makes.
class RoomDrag : public engine::Component, public engine::PointerHandler {
 public:
  // Canvas units: the room is laid out this many units wide around its centre.
  static constexpr float kHalfRoomWidth = 240.0f;
  static constexpr float kRoomWidth = 480.0f;
  static constexpr float kEdgeMargin = 5.0f;
  // A new copy dropped with its anchored x below this went back over the menu.
  static constexpr float kDropBackX = -96.0f;
  static constexpr float kGirlMaxY = 40.0f;
  static constexpr float kFurnitureMaxY = 44.0f;

  // Drag bounds of a target's anchored position, canvas units.
  struct Bounds {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
  };
  struct Margins {
    float minExtraX = 0.0f;
    float maxExtraX = 0.0f;
    float minExtraY = 0.0f;
    float maxExtraY = 0.0f;
  };

  // "Panel_Room" and the room: set by the scene, or by the room for what it makes.
  engine::GameObject* roomCanvas = nullptr;
  Room* room = nullptr;
  std::string type;
  // CAT_BUTTON: the cat's name; FURNITURE_BUTTON: the furniture number in decimal.
  std::string targetName;
  // Being dragged: made at drag start for the button types, set by the template else.
  engine::GameObject* target = nullptr;
  float minExtraX = 0.0f;
  float maxExtraX = 0.0f;
  float minExtraY = 0.0f;
  float maxExtraY = 0.0f;
  engine::Rect targetRect;      // the target's rectangle at drag start
  engine::Vec2 gapPosition;     // target minus pointer at drag start, screen pixels
  float minPositionX = 0.0f;
  float maxPositionX = 0.0f;
  float minPositionY = 0.0f;
  float maxPositionY = 0.0f;

  // The bounds for a `size` (canvas units) element of `upperType` on a screen of
  // `screenPixels`; a screen without size counts as 16:9.
  static Bounds ComputeBounds(std::string_view upperType, engine::Vec2 size, engine::Vec2 screenPixels,
                              const Margins& margins);
  // The position clamped to the bounds, x first then y; NaN counts as 0.
  static engine::Vec2 Clamp(engine::Vec2 anchored, const Bounds& bounds);

  bool Handles(engine::PointerEventType type) const override;
  void OnPointerEvent(engine::PointerEventType type, engine::PointerEventData& data) override;

  void BeginDrag(engine::PointerEventData& data);
  void Drag(engine::PointerEventData& data);
  void EndDrag(engine::PointerEventData& data);

 private:
  bool IsButtonType() const;
  // Hands this press to the nearest scroll view above, if the drag is mostly vertical.
  bool ForwardToScrollView(engine::PointerEventData& data);
  // The cat or furniture copy for a button drag; null when it may not be made.
  engine::GameObject* CreateCopy(const std::string& upperType, engine::Vec2 pointer);
};

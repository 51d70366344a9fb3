#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

// The pointer events UI handlers get, in the order they happen for a press:
// PointerEnter, PointerDown, InitializePotentialDrag, (BeginDrag, Drag…, EndDrag),
// PointerUp, PointerClick, PointerExit.
enum class PointerEventType {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
  InitializePotentialDrag, BeginDrag, Drag, EndDrag,
};

// One pointer's state, shared by all events of one press. Positions are screen pixels
// of the game view (origin bottom left, y up), the same space as UI objects' world
// positions.
struct PointerEventData {
  int64_t pointerId = 0;
  Vec2 position;       // now
  Vec2 delta;          // since the previous event of this pointer
  Vec2 pressPosition;  // where the press began
  // The object that got PointerDown (or, without one, the click handler under the press).
  GameObject* pointerPress = nullptr;
  // The object that receives the drag events. A BeginDrag handler may set it to null to
  // cancel the drag: no Drag or EndDrag follows for this press.
  GameObject* pointerDrag = nullptr;
  // The object the pointer is over (the one that got PointerEnter).
  GameObject* pointerEnter = nullptr;
  // The topmost graphic hit at this event.
  GameObject* pointerCurrentRaycast = nullptr;
  bool dragging = false;
  // Cleared when a drag starts on another object than the pressed one: then no click.
  bool eligibleForClick = false;
  bool pressed = false;
  int clickCount = 0;
};

// Implemented by components that take pointer events (EventTrigger, Button, ScrollRect,
// game drag handlers). The event system looks for the nearest object up from the hit
// graphic with a component that Handles the event, and gives the event to every such
// component on that object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool Handles(PointerEventType type) const = 0;
  virtual void OnPointerEvent(PointerEventType type, PointerEventData& data) = 0;
};

}  // namespace engine

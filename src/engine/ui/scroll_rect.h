#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

// A scroll view: dragging moves `content` (a child of `viewport`, default this object)
// along the enabled axes; after a release it glides on (inertia) and slows by
// decelerationRate per second. Elastic content may be pulled past its edges and springs
// back; Clamped content stops at them. Time is real time (unscaled), so a paused game
// still scrolls. Paging views build on it: they set content positions and velocity.
class ScrollRect : public Component, public PointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  GameObject* content = nullptr;
  GameObject* viewport = nullptr;  // null: this object
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds to spring back, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity factor kept per second, 0..1

  // Canvas units per second of the content.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }

  // 0 = content at its left / bottom end, 1 = right / top end. 0 when it fits the view.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);

  void OnLateFrame() override;
  bool Handles(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

  // Content bounds and view bounds in the viewport's local canvas units.
  Rect ContentBounds() const;
  Rect ViewBounds() const;

 private:
  GameObject* View() const;
  Vec2 ContentPosition() const;
  void SetContentPosition(Vec2 position);
  // How far the content must move to be inside the allowed range (0 when it is).
  Vec2 Offset(Vec2 delta) const;

  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 pointerStartLocal_;
  Vec2 contentStart_;
  Vec2 previousPosition_;
  bool hasPrevious_ = false;
};

}  // namespace engine

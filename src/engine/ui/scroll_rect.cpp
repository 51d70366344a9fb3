/*
 * Moves a content rectangle from drag events and, once per late frame, by inertia or an edge
 * spring. Pointer events write the content position directly, while OnLateFrame works out the drag
 * velocity from how far the content moved between frames, so the glide after a release uses what
 * those frames measured. Both paths ask Offset how far a position lies outside the allowed range
 * and write through SetContentPosition, which holds disabled axes still.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

constexpr float kStopSpeed = 1.0f;             // canvas units / s below which inertia ends
constexpr float kVelocitySmoothing = 10.0f;    // 1/s, blend rate of the drag velocity
constexpr float kRubberBandFactor = 0.55f;     // how stiff over-pulling feels
constexpr float kSnapDistance = 0.01f;         // canvas units: close enough to the edge

// Maps an over-pull to the distance shown, which grows ever more slowly and stays below viewSize.
// With a view of 100, a pull of 100 shows 100 * (1 - 1 / 1.55), about 35.5. The sign follows the
// pull.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / (std::fabs(overStretching) * kRubberBandFactor / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(ScrollRect, Field("content", &ScrollRect::content), Field("viewport", &ScrollRect::viewport),
                          Field("horizontal", &ScrollRect::horizontal), Field("vertical", &ScrollRect::vertical),
                          Field("movementType", &ScrollRect::movementType,
                                EnumNames<ScrollRect::MovementType>{{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                                    {"Elastic", ScrollRect::MovementType::Elastic},
                                                                    {"Clamped", ScrollRect::MovementType::Clamped}}),
                          Field("elasticity", &ScrollRect::elasticity), Field("inertia", &ScrollRect::inertia),
                          Field("decelerationRate", &ScrollRect::decelerationRate));

GameObject* ScrollRect::View() const { return viewport != nullptr ? viewport : &gameObject(); }

Vec2 ScrollRect::ContentPosition() const {
  return content != nullptr && content->rect() != nullptr ? content->rect()->anchoredPosition() : Vec2{};
}

// A disabled axis keeps its present value, so callers may pass a full vector. An unchanged
// position is not written to the RectTransform.
void ScrollRect::SetContentPosition(Vec2 position) {
  if (content == nullptr || content->rect() == nullptr) return;
  Vec2 current = content->rect()->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) content->rect()->SetAnchoredPosition(position);
}

Rect ScrollRect::ViewBounds() const { return UiLayout::LocalRect(*View()); }

Rect ScrollRect::ContentBounds() const {
  if (content == nullptr || content->rect() == nullptr) return {};
  // The content's rect placed by its own RectTransform inside the viewport, computed
  // from the data (not the Transform) so it is right between layout passes too.
  Rect view = ViewBounds();
  const GameObject* parent = content->parent();
  Rect parentRect = parent != nullptr && parent != View() ? UiLayout::LocalRect(*parent) : view;
  return content->rect()->RectInParent(parentRect);
}

// Tests the content as if it had already moved by `delta` and returns the correction for each
// enabled axis. With a view of 0..100 and content of size 300, a minimum of 10 gives -10, and a
// minimum of -250 (maximum 50) gives +50.
Vec2 ScrollRect::Offset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted || content == nullptr || content->rect() == nullptr) return offset;
  Rect view = ViewBounds();
  Rect c = ContentBounds();
  Vec2 pivot = content->rect()->pivot();
  auto axis = [](float viewMin, float viewSize, float min, float size, float pivotFraction) {
    float max = min + size;
    // Content smaller than the view counts as view-sized around its pivot, so it rests
    // where its pivot puts it instead of sliding between the edges.
    if (size < viewSize) {
      // A 40-wide content with pivot 0.5 in a 100-wide view grows by 30 on each side, so only the
      // centred position gives 0.
      float excess = viewSize - size;
      min -= excess * pivotFraction;
      max += excess * (1.0f - pivotFraction);
    }
    if (min > viewMin) return viewMin - min;
    if (max < viewMin + viewSize) return viewMin + viewSize - max;
    return 0.0f;
  };
  if (horizontal) offset.x = axis(view.x, view.width, c.x + delta.x, c.width, pivot.x);
  if (vertical) offset.y = axis(view.y, view.height, c.y + delta.y, c.height, pivot.y);
  return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
  Rect view = ViewBounds();
  Rect c = ContentBounds();
  auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
    // Content that fits has no travel to divide by, so it gets an end value instead.
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
    // A view starting at 0 with width 100 over content from -50 with width 300 gives 50 / 200 =
    // 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
  };
  return {axis(view.x, view.width, c.x, c.width), axis(view.y, view.height, c.y, c.height)};
}

// Inverse of normalizedPosition: finds where the content's minimum edge should lie and shifts the
// anchored position by the difference. The input is not clamped, and an axis whose content fits
// stays put. Velocity is cleared so that an old glide does not carry the content away from the new
// place.
void ScrollRect::SetNormalizedPosition(Vec2 position) {
  Rect view = ViewBounds();
  Rect c = ContentBounds();
  Vec2 target = ContentPosition();
  if (c.width > view.width) target.x += (view.x - position.x * (c.width - view.width)) - c.x;
  if (c.height > view.height) target.y += (view.y - position.y * (c.height - view.height)) - c.y;
  SetContentPosition(target);
  velocity_ = {};
}

bool ScrollRect::Handles(PointerEventType type) const {
  return type == PointerEventType::InitializePotentialDrag || type == PointerEventType::BeginDrag ||
         type == PointerEventType::Drag || type == PointerEventType::EndDrag;
}

void ScrollRect::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  switch (type) {
    case PointerEventType::InitializePotentialDrag:
      // A press stops a running glide at once, even if no drag follows.
      velocity_ = {};
      break;
    case PointerEventType::BeginDrag:
      dragging_ = true;
      // The pointer is kept in the view's local units, not the content's, because the content
      // moves during the drag and would shift its own reference.
      pointerStartLocal_ = UiLayout::ScreenToLocal(*View(), data.position);
      contentStart_ = ContentPosition();
      break;
    case PointerEventType::Drag: {
      if (!dragging_) break;
      Vec2 local = UiLayout::ScreenToLocal(*View(), data.position);
      // Counted from the start of the drag rather than from the last event, so rounding and edge
      // corrections do not add up.
      Vec2 position = contentStart_ + (local - pointerStartLocal_);
      // Offset expects a delta from where the content is now, hence the subtraction. Adding its
      // result puts the position exactly on the edge.
      Vec2 offset = Offset(position - ContentPosition());
      position += offset;
      if (movementType == MovementType::Elastic) {
        Rect view = ViewBounds();
        // Puts back a softened part of the over-pull. Pulled 100 past the minimum edge of a
        // 100-wide view, offset is -100 and the content rests about 35.5 past that edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
      }
      SetContentPosition(position);
      break;
    }
    case PointerEventType::EndDrag:
      // The velocity is left as measured, and OnLateFrame starts gliding from it.
      dragging_ = false;
      break;
    default:
      break;
  }
}

void ScrollRect::OnLateFrame() {
  if (content == nullptr || content->rect() == nullptr) return;
  float dt = time().unscaledDeltaTime();
  // A zero step would divide by zero in the velocity measurement below.
  if (dt <= 0) return;
  Vec2 offset = Offset({});
  if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 position = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis == 0 ? velocity_.x : velocity_.y;
      float& p = axis == 0 ? position.x : position.y;
      float off = axis == 0 ? offset.x : offset.y;
      // Outside the edges the spring replaces inertia but takes over its velocity, so a fling runs
      // on past the edge before it returns.
      if (movementType == MovementType::Elastic && off != 0) {
        // Critically damped spring towards the edge, as smooth as a finger lets go.
        float omega = 2.0f / (elasticity > 0.001f ? elasticity : 0.001f);
        float x = omega * dt;
        float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = -off;
        float temp = (v + omega * change) * dt;
        v = (v - omega * temp) * decay;
        float target = p + off;
        p = target + (change + temp) * decay;
        // The spring only approaches its target, so the last bit is snapped to let the motion end.
        if (std::fabs(p - target) < kSnapDistance) {
          p = target;
          v = 0;
        }
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: two half-second
        // steps at 0.135 leave the same speed as one full second.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < kStopSpeed) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Written first because Offset measures from the stored position; the correction and the
      // velocity stop then apply per axis.
      SetContentPosition(position);
      Vec2 clamp = Offset({});
      position = ContentPosition() + clamp;
      if (clamp.x != 0) velocity_.x = 0;
      if (clamp.y != 0) velocity_.y = 0;
    }
    SetContentPosition(position);
  }
  if (dragging_ && inertia) {
    Vec2 now = ContentPosition();
    if (hasPrevious_) {
      Vec2 measured = (now - previousPosition_) / dt;
      // Blending evens out jittery frames: at dt 0.02 the new measurement weighs 0.2. Holding the
      // pointer still measures 0, so the velocity fades before release.
      velocity_ = Lerp(velocity_, measured, dt * kVelocitySmoothing);
    }
  }
  // Stored after every step, dragging or not, so the first frame of a drag compares with the frame
  // just before it.
  previousPosition_ = ContentPosition();
  hasPrevious_ = true;
}

}  // namespace engine

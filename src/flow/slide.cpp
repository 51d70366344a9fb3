/*
 * Moves a rectangle along one axis by linear interpolation, as a coroutine that advances once per
 * physics step.
 */
#include "flow/slide.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"

namespace {

void Place(engine::RectTransform& rect, SlideAxis axis, float value) {
  // Read afresh at each move, so something else may change the other coordinate meanwhile.
  const engine::Vec2 now = rect.anchoredPosition();
  rect.SetAnchoredPosition(axis == SlideAxis::X ? engine::Vec2{value, now.y} : engine::Vec2{now.x, value});
}

}  // namespace

engine::Sequence Slide(engine::GameObject* target, SlideAxis axis, float start, float end, float seconds,
                       float stepSeconds) {
  if (target == nullptr || target->rect() == nullptr) co_return;
  float progress = 0.0f;
  do {
    progress += stepSeconds;
    // Capped against overshoot: 0.5 s in steps of 0.2 gives 0.4, 0.8, then 1.
    const float t = std::min(progress / seconds, 1.0f);
    Place(*target->rect(), axis, start + (end - start) * t);
    co_await engine::NextPhysicsStep();
  } while (progress <= seconds);
  Place(*target->rect(), axis, end);  // exact, whatever the rounding
}

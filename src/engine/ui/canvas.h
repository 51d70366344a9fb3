#pragma once

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A screen-space UI root. The canvas is kReferenceWidth canvas units wide and as tall as
// the view's aspect makes it (270 units at 16:9, 360 at 4:3) for views up to 16:9; wider
// views keep kReferenceHeight units of height and grow wider instead (648 units at
// 2.4:1), so nothing is squeezed under the title ribbons and objects anchored to the
// sides move apart. UiLayout places its Transform at the view's centre with scale =
// pixels per canvas unit, so the world positions of UI objects are screen pixels (origin
// bottom left, y up). Canvases draw after the world, in increasing sortingOrder (ties:
// scene order).
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 480.0f;   // canvas units
  static constexpr float kReferenceHeight = 270.0f;  // canvas units: the least height, at 16:9 and wider

  int sortingOrder = 0;

  // Screen pixels per canvas unit for a view of this size in pixels.
  static float ScaleFor(Vec2 viewPixels) {
    if (viewPixels.x <= 0 || viewPixels.y <= 0) return 1.0f;
    return std::min(viewPixels.x / kReferenceWidth, viewPixels.y / kReferenceHeight);
  }
};

}  // namespace engine

#pragma once

#include "engine/core/component.h"

namespace engine {

// A screen-space UI root. The canvas is kReferenceWidth canvas units wide whatever the
// window, and as tall as the view's aspect makes it (270 units at 16:9). UiLayout places
// its Transform at the view's centre with scale = pixels per canvas unit, so the world
// positions of UI objects are screen pixels (origin bottom left, y up).
// Canvases draw after the world, in increasing sortingOrder (ties: scene order).
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 480.0f;  // canvas units

  int sortingOrder = 0;

  // Screen pixels per canvas unit for a view `viewWidth` pixels wide.
  static float ScaleFor(float viewWidth) { return viewWidth > 0 ? viewWidth / kReferenceWidth : 1.0f; }
};

}  // namespace engine

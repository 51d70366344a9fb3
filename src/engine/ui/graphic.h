#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

// Base of the UI components that draw into their RectTransform (Image, Text).
// raycastTarget makes the graphic catch pointers: it is then a hit for pointer events
// and blocks whatever lies behind it (panels with alpha 0 block too, on purpose).
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Draws at the object's current layout. Called by the UI renderer in draw order.
  virtual void Draw(UiDrawContext& context) = 0;
  // True when a point in the object's local canvas units hits the graphic.
  virtual bool HitTest(Vec2 local) const;
};

}  // namespace engine

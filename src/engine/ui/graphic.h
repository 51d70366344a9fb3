#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

// Base of the UI components that draw into their RectTransform (Image, Text).
// raycastTarget makes the graphic catch pointers: it is then a hit for pointer events
// and blocks whatever lies behind it. What the player cannot see takes no pointer: a
// graphic whose colour alpha is 0, or under a CanvasGroup whose alpha is 0, is no hit
// (pointers go through it to what lies behind), so a button faded out or not yet shown
// cannot be pressed. A transparent tap area that must catch pointers says so with
// hitArea; a CanvasGroup at alpha 0 still hides it.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  bool hitArea = false;  // catches pointers although its colour is fully transparent

  // Whether a pointer can hit it when the CanvasGroups above multiply its alpha by
  // groupAlpha (0..1).
  bool IsPointerVisible(float groupAlpha) const {
    return raycastTarget && groupAlpha > 0.0f && (hitArea || color.a > 0.0f);
  }

  // Draws at the object's current layout. Called by the UI renderer in draw order.
  virtual void Draw(UiDrawContext& context) = 0;
  // True when a point in the object's local canvas units hits the graphic.
  virtual bool HitTest(Vec2 local) const;
};

}  // namespace engine

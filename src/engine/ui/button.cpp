/*
 * Tints a button's graphic to match its state and turns pointer events into press state and click
 * calls. OnPointerEvent and OnFrame update that state and then run ApplyTint, the one place here
 * that writes the graphic's colour. Running it each frame also picks up changes game code makes to
 * the public fields.
 */
#include "engine/ui/button.h"

#include "engine/core/component_registry.h"
#include "engine/ui/graphic.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button, Field("interactable", &Button::interactable),
                          Field("targetGraphic", &Button::targetGraphic), Field("normalColor", &Button::normalColor),
                          Field("pressedColor", &Button::pressedColor),
                          Field("disabledColor", &Button::disabledColor));

void Button::OnCreate() {
  if (targetGraphic == nullptr) targetGraphic = GetComponent<Graphic>();
  if (targetGraphic != nullptr) baseColor_ = targetGraphic->color;
  ApplyTint();
}

void Button::OnFrame() {
  if (!interactable) pressed_ = false;
  ApplyTint();
}

// Comparing with applied_ keeps the tint from compounding: a red of 1.0 pressed at 0.78 is written
// as 0.78, and the next call still multiplies 1.0 rather than giving 0.61.
void Button::ApplyTint() {
  if (targetGraphic == nullptr) return;
  // The graphic's own colour may have been changed by game code since we last tinted.
  if (!tinted_ || targetGraphic->color != applied_) baseColor_ = targetGraphic->color;
  Color tint = !interactable ? disabledColor : (pressed_ ? pressedColor : normalColor);
  applied_ = Color{baseColor_.r * tint.r, baseColor_.g * tint.g, baseColor_.b * tint.b, baseColor_.a * tint.a};
  targetGraphic->color = applied_;
  tinted_ = true;
}

bool Button::Handles(PointerEventType type) const {
  return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp ||
         type == PointerEventType::PointerClick || type == PointerEventType::PointerExit;
}

void Button::OnPointerEvent(PointerEventType type, PointerEventData&) {
  // Handles still answers true for a disabled button, so it absorbs the press instead of leaving
  // it to a parent.
  if (!interactable) return;
  switch (type) {
    case PointerEventType::PointerDown:
      pressed_ = true;
      break;
    case PointerEventType::PointerUp:
    case PointerEventType::PointerExit:
      pressed_ = false;
      break;
    case PointerEventType::PointerClick: {
      ++clicks_;
      auto handlers = onClick;  // a handler may add more
      for (auto& handler : handlers) handler();
      break;
    }
    default:
      break;
  }
  ApplyTint();
}

}  // namespace engine

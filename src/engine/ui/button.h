#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Graphic;

// A clickable control: a press released over it calls the onClick handlers. While held
// its target graphic (the Image on the same object unless set) is tinted pressedColor;
// a non-interactable button is tinted disabledColor and ignores the pointer.
class Button : public Component, public PointerHandler {
 public:
  std::vector<std::function<void()>> onClick;
  bool interactable = true;
  Graphic* targetGraphic = nullptr;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
  bool isPressed() const { return pressed_; }
  // Times onClick ran (tests and scripts check it).
  int clickCount() const { return clicks_; }

  void OnCreate() override;
  void OnFrame() override;

  bool Handles(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

 private:
  void ApplyTint();
  bool pressed_ = false;
  int clicks_ = 0;
  Color baseColor_ = Color::White();
  Color applied_ = Color::White();
  bool tinted_ = false;
};

}  // namespace engine

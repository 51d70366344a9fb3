#pragma once

#include <functional>

#include "engine/core/component.h"

namespace engine {

class Button;
class Text;

// The full-screen panel of a shown advert: counts down on real time (so a paused game
// does not stop it), then shows "Button_Close"; the player closes it. Children the
// template sets: `countdownText` ("Text_Countdown", the seconds left, hidden at zero) and
// `closeButton` ("Button_Close", a Button, hidden until the countdown ends). The advert
// layer sets the callbacks.
class AdvertPanel : public Component {
 public:
  float countdownSeconds = 3.0f;  // s
  Text* countdownText = nullptr;
  Button* closeButton = nullptr;

  std::function<void()> onCountdownFinished;  // once, when the countdown reaches zero
  std::function<void()> onClosed;             // once, when the player closes the panel

  // Starts the countdown again from `seconds`.
  void Begin(float seconds);
  float remainingSeconds() const { return remaining_; }
  bool isCloseable() const { return finished_; }
  // What the close button does: only after the countdown.
  void Close();
  // Removes the panel without calling onClosed (the advert was destroyed).
  void Dismiss();

  void OnCreate() override;
  void OnFrame() override;

 private:
  void ShowRemaining();

  float remaining_ = 0.0f;
  bool finished_ = false;
  bool closed_ = false;
};

}  // namespace engine

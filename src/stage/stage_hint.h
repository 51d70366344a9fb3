#pragma once

#include <functional>
#include <string>

namespace engine {
class Animator;
class Input;
}  // namespace engine

// The action hint that is open, if any: while it is, the game stands still, its hand
// points at the button to press on real time, and that button's input key closes it as a
// press of the button would.
class StageHint {
 public:
  bool isOpen() const { return isOpen_; }

  void Open() { isOpen_ = true; }
  // The hand's animator; null when the template has none.
  void SetHand(engine::Animator* hand) { hand_ = hand; }
  engine::Animator* hand() const { return hand_; }
  // How the hint closes and the input button that also closes it ("" = none).
  void SetCloser(std::function<void()> close, std::string inputButton);
  // Forgets the hint; its closing action calls this.
  void Clear();

  // Plays the hand on `unscaledSeconds` of real time while the hint and the hand show.
  void AdvanceHand(float unscaledSeconds) const;
  // Closes the hint when its input button went down this frame.
  void CloseOnInput(const engine::Input& input);

 private:
  bool isOpen_ = false;
  engine::Animator* hand_ = nullptr;
  std::function<void()> close_;
  std::string inputButton_;
};

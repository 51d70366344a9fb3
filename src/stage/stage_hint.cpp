/*
 * Keeps the open hint's hand and closing action together, and uses them only while the hint is
 * open.
 */
#include "stage/stage_hint.h"

#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

void StageHint::SetCloser(std::function<void()> close, std::string inputButton) {
  close_ = std::move(close);
  inputButton_ = std::move(inputButton);
}

void StageHint::Clear() {
  isOpen_ = false;
  hand_ = nullptr;
  close_ = nullptr;
  inputButton_.clear();
}

void StageHint::AdvanceHand(float unscaledSeconds) const {
  if (isOpen_ && hand_ != nullptr && hand_->gameObject().ActiveInHierarchy()) hand_->Advance(unscaledSeconds);
}

void StageHint::CloseOnInput(const engine::Input& input) {
  // Without a closing action or a button name, input never closes the hint here; that is left to
  // whoever opened it.
  if (isOpen_ && close_ && !inputButton_.empty() && input.GetButtonDown(inputButton_)) {
    // A copy: closing clears the stored action while it runs.
    const std::function<void()> close = close_;
    close();
  }
}

/*
 * Counts a panel down frame by frame and lets it be closed only when the count has run out.
 * OnFrame sets finished_, which Close requires, and closed_ makes a repeated Close do nothing.
 * Begin rewinds the count but leaves closed_ as it is.
 */
#include "platform/advert_panel.h"

#include <cmath>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AdvertPanel, Field("countdownSeconds", &AdvertPanel::countdownSeconds),
                          Field("countdownText", &AdvertPanel::countdownText),
                          Field("closeButton", &AdvertPanel::closeButton));

void AdvertPanel::OnCreate() {
  remaining_ = countdownSeconds;
  if (closeButton != nullptr) {
    closeButton->gameObject().SetActive(false);
    closeButton->AddListener([this] { Close(); });
  }
  ShowRemaining();
}

void AdvertPanel::Begin(float seconds) {
  countdownSeconds = seconds;
  remaining_ = seconds;
  finished_ = false;
  if (closeButton != nullptr) closeButton->gameObject().SetActive(false);
  ShowRemaining();
}

void AdvertPanel::OnFrame() {
  if (finished_) return;
  remaining_ -= engine().time().unscaledDeltaTime();
  if (remaining_ > 0.0f) {
    ShowRemaining();
    return;
  }
  remaining_ = 0.0f;
  // Set before ShowRemaining, which hides the label by it, and before the callback, which thus
  // finds the panel closeable.
  finished_ = true;
  ShowRemaining();
  if (closeButton != nullptr) closeButton->gameObject().SetActive(true);
  if (onCountdownFinished) onCountdownFinished();
}

void AdvertPanel::ShowRemaining() {
  if (countdownText == nullptr) return;
  countdownText->gameObject().SetActive(!finished_);
  // Rounded up: 2.1 s left shows 3, and 1 shows until the end.
  countdownText->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
}

void AdvertPanel::Close() {
  if (!finished_ || closed_) return;
  closed_ = true;
  gameObject().Destroy();
  if (onClosed) onClosed();
}

void AdvertPanel::Dismiss() {
  // Works during the countdown too, and makes a later Close return before it reaches onClosed.
  closed_ = true;
  gameObject().Destroy();
}

}  // namespace engine

#include "platform/advert_panel.h"

#include <cmath>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AdvertPanel, Field("countdownSeconds", &AdvertPanel::countdownSeconds));

void AdvertPanel::OnCreate() {
  remaining_ = countdownSeconds;
  if (GameObject* text = gameObject().FindDescendant("Text_Countdown")) countdownText_ = text->GetComponent<Text>();
  closeButton_ = gameObject().FindDescendant("Button_Close");
  if (closeButton_ != nullptr) {
    closeButton_->SetActive(false);
    if (auto* button = closeButton_->GetComponent<Button>()) button->AddListener([this] { Close(); });
  }
  ShowRemaining();
}

void AdvertPanel::Begin(float seconds) {
  countdownSeconds = seconds;
  remaining_ = seconds;
  finished_ = false;
  if (closeButton_ != nullptr) closeButton_->SetActive(false);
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
  finished_ = true;
  ShowRemaining();
  if (closeButton_ != nullptr) closeButton_->SetActive(true);
  if (onCountdownFinished) onCountdownFinished();
}

void AdvertPanel::ShowRemaining() {
  if (countdownText_ == nullptr) return;
  countdownText_->gameObject().SetActive(!finished_);
  countdownText_->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
}

void AdvertPanel::Close() {
  if (!finished_ || closed_) return;
  closed_ = true;
  gameObject().Destroy();
  if (onClosed) onClosed();
}

void AdvertPanel::Dismiss() {
  closed_ = true;
  gameObject().Destroy();
}

}  // namespace engine

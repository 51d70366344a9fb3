#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_bindings.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "stage/play_manager.h"
#include "stage/player.h"

namespace {

using engine::PointerEventData;
using engine::PointerEventType;

// The trigger list of a button, made when the content gave it none.
engine::EventTrigger& TriggerOf(engine::GameObject& button) {
  if (auto* trigger = button.GetComponent<engine::EventTrigger>()) return *trigger;
  return *button.AddComponent<engine::EventTrigger>();
}

}  // namespace

// ---- on-screen control buttons ----------------------------------------------------------

void PlayManager::SetUpControlButtons() {
  isDragging_ = false;
  engine::EventTrigger& crouch = TriggerOf(*crouchButton);
  engine::EventTrigger& hide = TriggerOf(*hideButton);
  engine::EventTrigger& attack = TriggerOf(*attackButton);
  engine::EventTrigger& jump = TriggerOf(*jumpButton);

  crouch.AddListener(PointerEventType::PointerDown, [this](PointerEventData&) { CrouchDown(); });
  hide.AddListener(PointerEventType::PointerDown, [this](PointerEventData&) { HideDown(); });
  // One flag for both buttons: a finger slid from one onto the other switches between
  // crouching and hiding without lifting.
  crouch.AddListener(PointerEventType::Drag, [this](PointerEventData&) { isDragging_ = true; });
  hide.AddListener(PointerEventType::Drag, [this](PointerEventData&) { isDragging_ = true; });
  crouch.AddListener(PointerEventType::PointerEnter, [this](PointerEventData&) { CrouchEnter(); });
  hide.AddListener(PointerEventType::PointerEnter, [this](PointerEventData&) { HideEnter(); });
  crouch.AddListener(PointerEventType::PointerUp, [this](PointerEventData&) { HoldRelease(); });
  hide.AddListener(PointerEventType::PointerUp, [this](PointerEventData&) { HoldRelease(); });
  attack.AddListener(PointerEventType::PointerDown, [this](PointerEventData&) { AttackDown(); });
  jump.AddListener(PointerEventType::PointerDown, [this](PointerEventData&) { JumpDown(); });
}

// The buttons are wired before the cat is made, so a set-up that fails in between leaves
// them without a cat to steer.

void PlayManager::CrouchDown() {
  if (player_ != nullptr) player_->DoCrouchStart();
}

void PlayManager::HideDown() {
  if (player_ != nullptr) player_->DoHideStart();
}

void PlayManager::CrouchEnter() {
  if (!isDragging_ || player_ == nullptr) return;
  player_->DoHideEnd();
  player_->DoCrouchStart();
}

void PlayManager::HideEnter() {
  if (!isDragging_ || player_ == nullptr) return;
  player_->DoCrouchEnd();
  player_->DoHideStart();
}

void PlayManager::HoldRelease() {
  isDragging_ = false;
  if (player_ == nullptr) return;
  player_->DoCrouchEnd();
  player_->DoHideEnd();
}

void PlayManager::AttackDown() {
  if (player_ != nullptr) player_->DoAttack();
}

void PlayManager::JumpDown() {
  if (player_ != nullptr) player_->DoJump(0.0f);
}

// ---- key captions ----------------------------------------------------------------------
//
// On the desktop each on-screen button also shows the key that does the same, as a small
// key cap ("Image_Key" with its label "Text_Key") that the content may give a button.

namespace {

constexpr float kKeyCapPadding = 8.0f;     // canvas units around the key's name
constexpr float kKeyCapMinWidth = 14.0f;   // canvas units: a one-letter key stays round

// The first keyboard control of a named input button, else its first control of any kind.
// Short, so that a key cap stays about as wide as its button.
std::string KeyName(const engine::InputBindings& bindings, std::string_view button) {
  const std::vector<engine::InputSource>& sources = bindings.Sources(button);
  std::string name = sources.empty() ? std::string() : sources.front().Label();
  for (const engine::InputSource& source : sources) {
    if (source.kind == engine::InputSource::Kind::Key) {
      name = source.Label();
      break;
    }
  }
  if (name == "Escape") return "Esc";
  return name;
}

}  // namespace

void PlayManager::SetUpKeyCaptions() {
  const engine::InputBindings& bindings = scene().input().Bindings();
  const struct {
    engine::GameObject* cap;
    std::string_view input;
  } kCaptions[] = {
      {jumpKeyCap, "Jump"},
      {attackKeyCap, "Attack"},
      {crouchKeyCap, "Crouch"},
      {hideKeyCap, "Hide"},
      {pauseKeyCap, engine::InputBindings::kBack},
      {hintKeyCap, "Jump"},  // the jump key closes the hints that have no button of their own
  };
  for (const auto& caption : kCaptions) {
    engine::GameObject* cap = caption.cap;
    auto* label = cap != nullptr ? cap->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (label == nullptr) continue;
    label->text = KeyName(bindings, caption.input);
    if (label->text.empty()) {
      cap->SetActive(false);
      continue;
    }
    // Measuring the name opens the fonts: done when the stage is first drawn or
    // touched, never in a run that does neither, at the scale of now.
    const float scale = label->measureScale();
    scene().QueueUiWork(*this, [cap, label, scale] {
      engine::RectTransform& rect = cap->AddRectTransform();
      rect.SetSizeDelta({std::max(kKeyCapMinWidth, label->preferredWidthAt(scale) + kKeyCapPadding), rect.sizeDelta().y});
    });
  }
}

// ---- screen buttons -------------------------------------------------------------------

void PlayManager::SetUpScreenButtons() {
  const struct {
    engine::GameObject* button;
    const char* name;
    void (PlayManager::*operation)();
  } kButtons[] = {
      {pauseButton, "Button_Pause", &PlayManager::PauseGame},
      {resumeButton, "Button_Pause_Resume", &PlayManager::ResumeGame},
      {failRestartButton, "Button_Fail_Restart", &PlayManager::RestartStage},
      {pauseRestartButton, "Button_Pause_Restart", &PlayManager::RestartStage},
      {failListButton, "Button_Fail_List", &PlayManager::GoStageList},
      {pauseListButton, "Button_Pause_List", &PlayManager::GoStageList},
  };
  for (const auto& entry : kButtons) {
    auto operation = entry.operation;
    if (entry.button == nullptr) throw std::runtime_error(std::string("scene object not set : ") + entry.name);
    TriggerOf(*entry.button)
        .AddListener(PointerEventType::PointerClick, [this, operation](PointerEventData&) { (this->*operation)(); });
  }
}

// ---- keyboard, pad and window ---------------------------------------------------------
//
// The cat reads the named buttons "Jump", "Attack", "Crouch" and "Hide" itself; here the
// same keys close an open hint (as pressing its button would), the back key goes through
// the history (PauseGame / ResumeGame entries), and losing the window focus pauses.

void PlayManager::OnFrame() {
  if (!flow_.isSetUpDone()) return;
  PollInputs();
  // The hint's hand moves on real time; game time stands still while it is open.
  hint_.AdvanceHand(time().unscaledDeltaTime());
}

bool PlayManager::IsPlayPausable() const {
  return player_ != nullptr && player_->isPlayStage && isPauseAble && !isPauseBoxOpen_ && !hint_.isOpen() &&
         pauseButton != nullptr && pauseButton->ActiveInHierarchy();
}

void PlayManager::PollInputs() {
  const engine::Input& input = scene().input();
  if (input.FocusLostThisFrame() && IsPlayPausable()) PauseGame();
  hint_.CloseOnInput(input);
}

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_trigger.h"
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

void PlayManager::CrouchDown() { player_->DoCrouchStart(); }

void PlayManager::HideDown() { player_->DoHideStart(); }

void PlayManager::CrouchEnter() {
  if (!isDragging_) return;
  player_->DoHideEnd();
  player_->DoCrouchStart();
}

void PlayManager::HideEnter() {
  if (!isDragging_) return;
  player_->DoCrouchEnd();
  player_->DoHideStart();
}

void PlayManager::HoldRelease() {
  isDragging_ = false;
  player_->DoCrouchEnd();
  player_->DoHideEnd();
}

void PlayManager::AttackDown() { player_->DoAttack(); }

void PlayManager::JumpDown() { player_->DoJump(0.0f); }

// ---- screen buttons -------------------------------------------------------------------

void PlayManager::SetUpScreenButtons() {
  const struct {
    const char* name;
    void (PlayManager::*operation)();
  } kButtons[] = {
      {"Button_Pause", &PlayManager::PauseGame},         {"Button_Pause_Resume", &PlayManager::ResumeGame},
      {"Button_Fail_Restart", &PlayManager::RestartStage}, {"Button_Pause_Restart", &PlayManager::RestartStage},
      {"Button_Fail_List", &PlayManager::GoStageList},     {"Button_Pause_List", &PlayManager::GoStageList},
  };
  for (const auto& entry : kButtons) {
    auto operation = entry.operation;
    // The pause button is already hidden until "GO", where Find no longer sees it.
    engine::GameObject* button = operation == &PlayManager::PauseGame ? pauseButton : FindRequired(entry.name);
    TriggerOf(*button)
        .AddListener(PointerEventType::PointerClick, [this, operation](PointerEventData&) { (this->*operation)(); });
  }
}

// ---- keyboard, pad and window ---------------------------------------------------------
//
// The cat reads the named buttons "Jump", "Attack", "Crouch" and "Hide" itself; here the
// same keys close an open hint (as pressing its button would), the back key goes through
// the history (PauseGame / ResumeGame entries), and losing the window focus pauses.

void PlayManager::OnFrame() {
  if (!isSetUpDone_) return;
  PollInputs();
}

bool PlayManager::IsPlayPausable() const {
  return player_ != nullptr && player_->isPlayStage && isPauseAble && !isPauseBoxOpen_ && !isHintOpen_ &&
         pauseButton != nullptr && pauseButton->ActiveInHierarchy();
}

void PlayManager::PollInputs() {
  const engine::Input& input = engine::Input::Current();
  if (input.FocusLostThisFrame() && IsPlayPausable()) PauseGame();
  if (isHintOpen_ && closeHint_ && !hintInputButton_.empty() && input.GetButtonDown(hintInputButton_)) {
    // A copy: closing clears the stored action while it runs.
    const std::function<void()> close = closeHint_;
    close();
  }
}

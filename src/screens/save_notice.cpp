/*
 * Polls the save health every frame and turns changes into a timed message. OnCreate settles which
 * object is the single instance, and OnFrame first ages the message on show, then compares the
 * health with told_. Show and Hide keep the key, the timer and the panel in step.
 */
#include "screens/save_notice.h"

#include <string>

#include "data/common.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text.h"

ENGINE_REGISTER_COMPONENT(SaveNotice, Field("panel", &SaveNotice::panel), Field("label", &SaveNotice::label));

void SaveNotice::OnCreate() {
  if (instance != nullptr && instance != this) {
    gameObject().Destroy();
    return;
  }
  instance = this;
  engine().MarkPersistent(gameObject());
  Hide();
}

void SaveNotice::OnFrame() {
  // A duplicate may still get a frame after asking to be destroyed; it must not speak.
  if (instance != this) return;
  // 1. Hide a notice that has been read.
  if (!shownKey_.empty()) {
    shownFor_ += engine().time().unscaledDeltaTime();
    if (shownFor_ >= kShowSeconds) Hide();
  }
  // 2. Speak when saving changed since the last notice.
  const PlayInfo::SaveHealth health = PlayInfo::GetSaveHealth();
  if (health == told_) return;
  const PlayInfo::SaveHealth before = told_;
  // Stored before the switch so that silent changes count as told too: going from Blocked to
  // Working shows nothing.
  told_ = health;
  switch (health) {
    case PlayInfo::SaveHealth::Failing:
      Show(kFailedKey);
      break;
    case PlayInfo::SaveHealth::Blocked:
      Show(kBlockedKey);
      break;
    case PlayInfo::SaveHealth::Working:
      if (before == PlayInfo::SaveHealth::Failing) Show(kWorksAgainKey);
      break;
  }
}

void SaveNotice::OnDestroy() {
  // A departing duplicate must leave the surviving instance registered.
  if (instance == this) instance = nullptr;
}

void SaveNotice::Show(std::string_view key) {
  shownKey_ = key;
  shownFor_ = 0.0f;
  if (label != nullptr) label->text = Common::GetLocalizedText(key);
  if (panel != nullptr) panel->SetActive(true);
}

void SaveNotice::Hide() {
  shownKey_ = {};
  shownFor_ = 0.0f;
  if (panel != nullptr && panel->activeSelf()) panel->SetActive(false);
}

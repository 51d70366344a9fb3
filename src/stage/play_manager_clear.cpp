#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/define.h"
#include "data/play_info.h"
#include "data/player_settings.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/audio_manager.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_database.h"
#include "services/achievements.h"
#include "services/localization_manager.h"
#include "stage/clear_screen.h"
#include "stage/play_manager.h"
#include "stage/player.h"
#include "stage/stage_ghost.h"
#include "stage/stage_recap.h"

namespace {

constexpr const char* kClearCanvasTemplate = "Prefabs/Play/Canvas_Clear";
constexpr const char* kClearEffectTemplate = "Prefabs/Effects/ClearEffect";
constexpr const char* kStageClearEvent = "stage_clear";
constexpr const char* kStageClearParameterPrefix = "stage_";
constexpr std::int64_t kStageClearValue = 1;

void FireTrigger(engine::GameObject* object, const char* trigger) {
  if (object == nullptr) return;
  if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

bool HasStageRecord(int stageNumber) {
  if (auto list = PlayInfo::GetStageClearInfoList()) {
    for (const auto& info : *list) {
      if (info != nullptr && info->stageNumber == stageNumber) return true;
    }
  }
  return false;
}

}  // namespace

// ---- clear ----------------------------------------------------------------------------

engine::Sequence PlayManager::ClearStage() {
  constexpr float kCoastSeconds = 2.0f;       // the cat coasts, the camera zooms out
  constexpr float kBonusCoinSeconds = 0.5f;   // between two thrown bonus coins
  constexpr float kAfterBonusSeconds = 1.0f;
  constexpr float kBeforeStarsSeconds = 1.0f;
  constexpr float kStarSeconds = 0.5f;
  constexpr float kBeforeRewardSeconds = 0.5f;
  constexpr float kBeforeButtonsSeconds = 1.0f;

  // 1. Play is over.
  AudioManager::PlayEffect("StageClear");
  player_->isPlayStage = false;
  flow_.PlayOver();
  pauseButton->SetActive(false);
  if (controlPanel != nullptr) controlPanel->SetActive(false);
  StartSequence(CameraScaleEnd());
  co_await engine::Wait(kCoastSeconds);

  // 2. The goal throws back coins the cat missed, taken from the end of the list.
  const int32_t tempCoinCount = coinPoint;
  const std::vector<engine::GameObject*> coins = scene().FindObjectsWithTag("Coin");
  for (int32_t i = 0; i < extraCoin; ++i) {
    if (tempCoinCount + i >= stageCoinCount) continue;  // no coin left to give
    const auto index = static_cast<std::ptrdiff_t>(coins.size()) - 1 - i;
    if (index < 0) break;
    engine::GameObject* coin = coins[static_cast<std::size_t>(index)];
    coin->transform().SetPosition(goal->transform().position());
    StartSequence(ThrowExtraCoin(coin));
    co_await engine::Wait(kBonusCoinSeconds);
  }
  co_await engine::Wait(kAfterBonusSeconds);

  // 3. Clear screen; the missions.
  clearCanvas_ = scene().Instantiate(kClearCanvasTemplate);
  clearScreen_ = clearCanvas_ != nullptr ? clearCanvas_->GetComponent<ClearScreen>() : nullptr;
  if (recap_ != nullptr) recap_->Show(clearCanvas_, std::nullopt);
  LocalizeClearScreen();
  // Reduced flashing: the stars and stamps without the sparkles around them.
  if (!PlayerSettings::Current().reducedFlashing) {
    if (engine::GameObject* effect = scene().Instantiate(kClearEffectTemplate)) {
      effect->transform().SetPosition(mainCamera->transform().position());
    }
  }
  const bool isMissionClear2 = tempCoinCount + extraCoin >= stageCoinCount;
  const bool isMissionClear3 = bearPoint >= stageBearCount;
  co_await engine::Wait(kBeforeStarsSeconds);

  // 4. Stars light in order; the coin stamp, when earned, comes first.
  int32_t missionClearCount = 0;
  if (isMissionClear2) {
    missionClearCount = 1;
    LightStar(missionClearCount, 2);
    co_await engine::Wait(kStarSeconds);
  }
  missionClearCount += 1;
  LightStar(missionClearCount, 1);
  co_await engine::Wait(kStarSeconds);
  if (isMissionClear3) {
    missionClearCount += 1;
    LightStar(missionClearCount, 3);
  }

  // 5. A first clear, decided by the stage's own record before this play writes it: no
  // record, or one not cleared yet. (The stage list's furthest-stage count cannot tell:
  // it already includes every open stage.) The rank achievement of stages 10, 20, ...
  // and the analytics event, both sent and forgotten.
  const auto currentStage = PlayInfo::GetCurrentStage();
  const std::string stageName = currentStage->stageName.value_or("");
  const int stageNumber = currentStage->stageNumber;
  std::shared_ptr<const Define::StageClearInfo> record;
  if (auto list = PlayInfo::GetStageClearInfoList()) {
    for (const auto& info : *list) {
      if (info != nullptr && info->stageName && *info->stageName == stageName) {
        record = info;
        break;
      }
    }
  }
  const bool isFirstClear = record == nullptr || !record->isClear;
  if (isFirstClear) {
    Achievements::ReportStageClear(stageNumber);  // nothing for a stage without a rank
    if (engine::CloudDatabase* database = Common::GetDatabaseInstance()) {
      engine::Analytics(*database).LogEvent(kStageClearEvent, kStageClearParameterPrefix + std::to_string(stageNumber),
                                            kStageClearValue);
    }
  }

  // 6. First perfect clear: 100 emeralds and the reward box.
  const bool wasPerfect = record != nullptr && record->stars == 3;
  if (missionClearCount == 3 && !wasPerfect) {
    PlayInfo::AddEmerald(kFirstPerfectClearEmeralds);
    co_await engine::Wait(kBeforeRewardSeconds);
    StartSequence(DisplayRewardBox());
    engine::Log::Info("first perfect clear : " + stageName);
  }

  // 7. This play's stars become the record, also when an earlier play earned more.
  PlayInfo::SetStageClearInfo(
      std::make_shared<Define::StageClearInfo>(stageNumber, currentStage->stageName, missionClearCount, true));

  // 8. The next stage opens. A stage that has a record already is open: writing the
  // unlock over it would wipe its stars.
  if (nextStage != nullptr && PlayInfo::GetLastStageNumber() < nextStage->stageNumber &&
      !HasStageRecord(nextStage->stageNumber)) {
    PlayInfo::SetStageClearInfo(
        std::make_shared<Define::StageClearInfo>(nextStage->stageNumber, nextStage->stageName, 0, false));
  }

  // 9. Save (only in the real stage scene, not in tools that borrow the controller).
  if (scene().name() == "Stage") PlayInfo::SaveData(PlayInfo::SaveKind::KeepBackup);
  if (ghost_ != nullptr) ghost_->StageCleared(missionClearCount, tempCoinCount);
  co_await engine::Wait(kBeforeButtonsSeconds);

  // 10. The clear screen's buttons.
  AttachClearButtons();
  flow_.ClearButtonsShown();
}

void PlayManager::LocalizeClearScreen() {
  // The scene's labels were localized when it started; the clear screen comes later.
  if (clearCanvas_ == nullptr) return;
  auto* localization = GetComponent<LocalizationManager>();
  for (engine::Text* label : clearCanvas_->GetComponentsInChildren<engine::Text>(true)) {
    if (!label->gameObject().CompareTag(LocalizationManager::kTextTag)) continue;
    const std::string key = label->text;
    if (localization != nullptr) localization->AddLocalizeText(key, &label->gameObject());
    label->text = Common::GetLocalizedText(key);
  }
}

void PlayManager::LightStar(int n, int stamp) {
  AudioManager::PlayEffect("Star" + std::to_string(n));
  if (clearScreen_ == nullptr) return;
  FireTrigger(clearScreen_->Star(n), "StarLightUp");
  FireTrigger(clearScreen_->Stamp(stamp), "Stamp");
}

void PlayManager::AttachClearButtons() {
  if (clearScreen_ == nullptr) return;
  auto show = [](engine::GameObject* button) -> engine::GameObject* {
    if (button == nullptr) return nullptr;
    if (auto* image = button->GetComponent<engine::Image>()) image->color = engine::Color::White();
    // Its caption was hidden along with it.
    if (auto* label = button->GetComponentInChildren<engine::Text>()) label->color.a = 1.0f;
    return button;
  };
  auto onClick = [this](engine::GameObject* button, void (PlayManager::*operation)()) {
    auto* trigger = button->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) trigger = button->AddComponent<engine::EventTrigger>();
    trigger->AddListener(engine::PointerEventType::PointerClick,
                         [this, operation](engine::PointerEventData&) { (this->*operation)(); });
  };
  if (engine::GameObject* restart = show(clearScreen_->restartButton)) onClick(restart, &PlayManager::RestartStage);
  if (engine::GameObject* list = show(clearScreen_->listButton)) onClick(list, &PlayManager::GoStageList);
  if (engine::GameObject* next = show(clearScreen_->nextButton)) {
    if (nextStage != nullptr) {
      onClick(next, &PlayManager::GoNextStage);
    } else if (auto* button = next->GetComponent<engine::Button>()) {
      button->interactable = false;  // after the last stage
    }
  }
}

engine::Sequence PlayManager::ThrowExtraCoin(engine::GameObject* coin) {
  constexpr float kTopAboveCat = 3.0f;       // units
  constexpr float kHorizontalFactor = 1.2f;  // of the gap, per second
  constexpr float kVerticalSpeed = 6.0f;     // units per second
  const engine::Vec3 catPos = player->transform().position();
  const engine::Vec3 start = coin->transform().position();

  // 1. Aim at the cat.
  bool rising = true;
  const float top = catPos.y + kTopAboveCat;
  const float horizontalSpeed = std::fabs(start.x - catPos.x) * kHorizontalFactor;
  const float direction = start.x > catPos.x ? -1.0f : 1.0f;

  // 2. Up to the top, then down, until the cat picks the coin up.
  while (coin->ActiveInHierarchy()) {
    engine::Transform& tf = coin->transform();
    if (tf.position().y >= top) rising = false;
    const float dt = time().fixedDeltaTime();
    tf.Translate({direction * horizontalSpeed * dt, 0.0f, 0.0f});
    tf.Translate({0.0f, (rising ? kVerticalSpeed : -kVerticalSpeed) * dt, 0.0f});
    co_await engine::NextPhysicsStep();
  }
}

engine::Sequence PlayManager::DisplayRewardBox() {
  constexpr float kDurationSeconds = 2.0f;
  constexpr float kStartOpacity = 3.0f;  // above 1: stays opaque for most of the time
  constexpr float kEndOpacity = 0.7f;

  // 1. Show.
  rewardBox->SetActive(true);
  auto* group = rewardBox->GetComponent<engine::CanvasGroup>();
  float progress = 0.0f;

  // 2. Fade per physics step.
  do {
    progress += time().fixedDeltaTime();
    if (group != nullptr) {
      const float t = std::clamp(progress / kDurationSeconds, 0.0f, 1.0f);
      group->alpha = std::min(kStartOpacity + (kEndOpacity - kStartOpacity) * t, 1.0f);
    }
    co_await engine::NextPhysicsStep();
  } while (progress <= kDurationSeconds);

  // 3. Hide.
  rewardBox->SetActive(false);
}

// ---- fail -----------------------------------------------------------------------------

engine::Sequence PlayManager::FailStage() {
  constexpr float kDyingSeconds = 2.0f;
  constexpr float kOpenSeconds = 0.2f;  // real time: the box grows open

  // 1. Play is over; the cat flies off.
  if (!lostAt_) {
    const engine::Vec3 at = player->transform().position();
    lostAt_ = engine::Vec2{at.x, at.y};
  }
  player_->isPlayStage = false;
  flow_.PlayOver();
  pauseButton->SetActive(false);
  player_->DoDie();
  co_await engine::Wait(kDyingSeconds);

  // 2. The fail box grows open. The sound starts once: restarting it on every frame of
  // the animation would only make it stutter.
  AudioManager::PlayEffect("StageFail");
  float elapsed = 0.0f;
  while (elapsed < kOpenSeconds) {
    co_await engine::NextFrame();
    elapsed += time().unscaledDeltaTime();
    const float open = std::min(elapsed / kOpenSeconds, 1.0f);
    failBox->transform().SetLocalScale({1.0f, open, 1.0f});
    failPopup->SetActive(true);
  }
  // 3. The pop-up stays open with the recap; its buttons restart or go to the list.
  if (recap_ != nullptr) recap_->Show(failPopup, lostAt_);
}

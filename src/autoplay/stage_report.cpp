#include "autoplay/stage_report.h"

#include <cstdio>
#include <iostream>

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_trigger.h"
#include "stage/clear_screen.h"
#include "stage/play_manager.h"
#include "stage/player.h"

std::optional<int> StageReport::lastStatus;
std::string StageReport::lastLine;

namespace {

std::string Seconds(int64_t steps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(steps) * engine::Time::kFixedDeltaTime);
  return text;
}

}  // namespace

bool StageReport::Attach() {
  if (sceneSerial_ != engine().sceneSerial()) {
    // A new scene: the old one's objects are gone. Leaving the stage, or loading it again
    // (restart) while it is watched, ends the watched play.
    const bool wasAttached = playManager_ != nullptr;
    playManager_ = nullptr;
    cat_ = nullptr;
    sceneSerial_ = engine().sceneSerial();
    if (wasAttached && watchPlay && !ended_) {
      Finish("stage " + std::to_string(stageNumber_) + ": fail reason=left time=" + Seconds(playSteps_), 1);
      return false;
    }
  }
  if (scene().name() != "Stage") return false;
  if (!sawStage_) {
    // The stage the command line asked for, known before its set-up can fail.
    const auto stage = PlayInfo::GetCurrentStage();
    stageNumber_ = stage != nullptr ? stage->stageNumber : 0;
  }
  sawStage_ = true;
  if (playManager_ != nullptr) return true;
  engine::GameObject* manager = scene().Find("PlayManager");
  PlayManager* pm = manager != nullptr ? manager->GetComponent<PlayManager>() : nullptr;
  if (pm == nullptr) return false;
  if (pm->isSetUpFailed()) {
    Finish("stage " + std::to_string(stageNumber_) + ": fail reason=set-up", 1);
    return false;
  }
  if (!pm->isSetUpDone() || pm->player == nullptr) return false;
  if (!watchPlay) {
    done_ = true;  // the stage stands; the rest is the player's
    return false;
  }
  cat_ = pm->player->GetComponent<Player>();
  if (cat_ == nullptr) return false;
  playManager_ = pm;
  return true;
}

void StageReport::OnPhysicsStep() {
  if (done_) return;
  if (!Attach()) {
    // The stage went away before it was built or played.
    if (!done_ && watchPlay && sawStage_ && scene().name() != "Stage") {
      Finish("stage " + std::to_string(stageNumber_) + ": fail reason=left time=" + Seconds(playSteps_), 1);
    }
    return;
  }
  if (!started_) {
    started_ = cat_->isPlayStage;
    if (!started_) return;
  }
  if (!ended_) {
    if (cat_->isPlayStage) {
      ++playSteps_;
      const engine::Vec3 p = cat_->transform().position();
      lastX_ = p.x;
      lastY_ = p.y;
      failReason_ = FailReason();
      if (static_cast<double>(playSteps_) * engine::Time::kFixedDeltaTime > kTimeLimitSeconds) {
        Finish("stage " + std::to_string(stageNumber_) + ": fail reason=timeout time=" + Seconds(playSteps_), 1);
      }
      return;
    }
    ended_ = true;
    failed_ = cat_->doDie() || cat_->isDie();
    if (failed_) {
      Finish("stage " + std::to_string(stageNumber_) + ": fail reason=" + failReason_ + " time=" + Seconds(playSteps_),
             1);
      return;
    }
  }
  ++endSteps_;
}

void StageReport::OnFrame() {
  if (done_) return;
  // Frames run without physics steps too (a paused game): the pointers are checked here
  // as well.
  const bool attached = Attach();
  if (done_ || !watchPlay) return;
  // A game frozen for good (a hint nobody closes, a pause nobody resumes) ends too.
  if (engine().time().unscaledTime() > kTimeLimitSeconds + kClearWaitSeconds) {
    Finish("stage " + std::to_string(stageNumber_) + ": fail reason=timeout time=" + Seconds(playSteps_), 1);
    return;
  }
  if (!attached || !ended_ || failed_) return;
  const bool timedOut = static_cast<double>(endSteps_) * engine::Time::kFixedDeltaTime > kClearWaitSeconds;
  if (!ClearScreenReady() && !timedOut) return;
  int stars = 0;
  const auto stage = PlayInfo::GetCurrentStage();
  if (auto list = PlayInfo::GetStageClearInfoList(); list && stage != nullptr) {
    for (const auto& info : *list) {
      if (info != nullptr && info->stageNumber == stage->stageNumber) stars = info->stars;
    }
  }
  Finish("stage " + std::to_string(stageNumber_) + ": clear stars=" + std::to_string(stars) +
             " coins=" + std::to_string(playManager_->GetCoinPoint()) + "/" +
             std::to_string(playManager_->GetStageCoinCount()) + " bears=" +
             std::to_string(playManager_->GetBearPoint()) + "/" + std::to_string(playManager_->GetStageBearCount()) +
             " time=" + Seconds(playSteps_),
         0);
}

bool StageReport::ClearScreenReady() const {
  // The clear screen's list button takes clicks once the stars are lit and saved.
  const ClearScreen* screen = playManager_ != nullptr ? playManager_->clearScreen() : nullptr;
  engine::GameObject* button = screen != nullptr ? screen->listButton : nullptr;
  if (button == nullptr) return false;
  auto* trigger = button->GetComponent<engine::EventTrigger>();
  return trigger != nullptr && !trigger->triggers.empty();
}

std::string StageReport::FailReason() const {
  // What the cat touches now: the name of a trap zone, or the depth it has fallen to.
  const engine::Vec2 centre{lastX_, lastY_ + 0.5f};
  const auto touched = scene().physics().OverlapBox(centre, {0.9f, 1.1f}, 0.0f,
                                                    scene().physicsLayers().LayerMask({"Trap"}));
  for (engine::Collider2D* collider : touched) {
    const std::string& name = collider->gameObject().name();
    if (name == "Fall") return "fall";
    if (name == "Water") return "water";
  }
  if (lastY_ < 0.0f) return "fall";
  return "hit";
}

void StageReport::Finish(const std::string& line, int status) {
  done_ = true;
  lastLine = line;
  lastStatus = status;
  std::cout << line << std::endl;
  engine().application().RequestQuit();
}

// The autopilot's decisions: which button, when, and closing a hint.
#include "autoplay/autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "autoplay/autopilot_shared.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime/engine.h"
#include "stage/enemy.h"
#include "stage/item.h"
#include "stage/play_manager.h"
#include "stage/player.h"

using namespace autopilot;

// ---- deciding -------------------------------------------------------------------------

void Autopilot::OnFrame() {
  ReleaseTaps();
  if (!Attach()) return;
  if (playManager_->tutorialPopup != nullptr && playManager_->tutorialPopup->activeSelf()) {
    CloseHint();
    return;
  }
  if (!cat_->isPlayStage || cat_->isDie() || engine().time().timeScale() <= 0.0f) return;
  Decide();
}

void Autopilot::Decide() {
  // The cat's own numbers, which its template sets (its body exists once it started).
  if (cat_->rgbody == nullptr) return;
  mass_ = cat_->rgbody->mass;
  gravity_ = -engine::PhysicsWorldDef{}.gravityY * cat_->rgbody->gravityScale;
  jumpPower_ = cat_->jumpPower;
  Look();
  const engine::Vec3 world = cat_->transform().position();
  // The cat's position in the running direction's frame (x grows ahead).
  const engine::Vec3 p{sign_ * world.x, world.y, world.z};
  const double now = engine().time().time();
  if (sign_ != planSign_) {
    // Turned round: the old plan and its outcomes were made facing the other way.
    planSign_ = sign_;
    hasJumpTarget_ = false;
    runClean_ = false;
    lastPlanStep_ = -100;
  }

  // Hide: a paper plane flying at the cat and near.
  bool wantHide = false;
  if (ButtonShown("Button_Hide")) {
    for (const Mover& plane : view_.planes) {
      const bool level = plane.box.y0 < p.y + kHeight && plane.box.y1 > p.y - 0.5f;
      if (level && plane.vx < 0.0f && plane.box.x1 > p.x - kHalfWidth - 0.3f && plane.box.x0 < p.x + kHideAhead) {
        wantHide = true;
      }
    }
  }
  if (wantHide != hideHeld_) Hold("Hide", wantHide);

  // Crouch: a low ceiling just ahead or above, or a head-high plane coming.
  bool wantCrouch = false;
  if (ButtonShown("Button_Crouch") && cat_->isGrounded()) {
    for (float d : {-0.4f, 0.0f, 0.4f, 0.8f, 1.2f}) {
      if (Solid(p.x + d, p.y + 1.02f) && !Solid(p.x + d, p.y + 0.3f)) wantCrouch = true;
    }
    for (const Mover& plane : view_.planes) {
      if (wantHide) break;  // hiding, not crouching, lets it pass
      const bool headHigh = plane.box.y0 > p.y + kCrouchHeight - 0.05f && plane.box.y0 < p.y + kHeight;
      if (headHigh && plane.box.x1 > p.x - 1.0f && plane.box.x0 < p.x + 12.0f) wantCrouch = true;
    }
  }
  if (wantCrouch != crouchHeld_) Hold("Crouch", wantCrouch);

  // Claw: a dog or an unfired cannon in reach, or an arrow sign that turns the cat.
  if (ButtonShown("Button_Attack") && now - lastAttack_ > kAttackRepeatSeconds) {
    bool inReach = false;
    for (const Sign& sign : view_.signs) {
      if (sign.turns && sign.box.x0 < p.x + kSignReach && sign.box.x1 > p.x + kHalfWidth &&
          sign.box.y0 < p.y + kHeight && sign.box.y1 > p.y) {
        inReach = true;
      }
    }
    const auto seen = scene().physics().OverlapBox({world.x + sign_ * 0.5f * (kAttackNear + kAttackFar), p.y + 0.6f},
                                                   {kAttackFar - kAttackNear, 1.6f}, 0.0f,
                                                   clawMask_.Get(scene().physicsLayers()));
    for (engine::Collider2D* collider : seen) {
      engine::GameObject& object = collider->gameObject();
      if (auto* enemy = object.GetComponent<Enemy>(); enemy != nullptr && enemy->isAlive && enemy->enemyHP <= 1) {
        inReach = true;
      }
      if (auto* item = object.GetComponent<Item>();
          item != nullptr && item->itemStatus == Item::Status::CANNON && !item->isComplete) {
        inReach = true;
      }
    }
    if (inReach) {
      Tap("Attack");
      lastAttack_ = now;
    }
  }

  // Jump: plan on the ground only.
  if (!ButtonShown("Button_Jump") || !cat_->isGrounded() || cat_->doJump()) return;
  if (now - lastJump_ < kJumpRepeatSeconds) return;
  // An unfired cannon ahead: claw it and jump over it in one go, from where the claw
  // reaches it while the cat is still low and the jump still clears it (touching a
  // cannon lets the boss run away).
  if (ButtonShown("Button_Attack")) {
    float nearest = 1e30f;
    for (const Box& cannon : view_.cannons) {
      if (cannon.x0 > p.x + kHalfWidth) nearest = std::min(nearest, cannon.x0 - p.x);
    }
    if (nearest <= kCannonPressDistance) {
      if (now - lastAttack_ > kAttackRepeatSeconds) {
        Tap("Attack");
        lastAttack_ = now;
      }
      Tap("Jump");
      lastJump_ = now;
      hasJumpTarget_ = false;
      return;
    }
    if (nearest < kCannonPressDistance + 1.5f) return;  // no other jump on the way there
  }
  // A cat that has stood still on the ground for a moment is caught on something: jump.
  if (std::fabs(p.x - stillX_) > 0.01f) {
    stillX_ = p.x;
    stillSince_ = now;
  } else if (now - stillSince_ > kStuckSeconds) {
    Tap("Jump");
    lastJump_ = now;
    stillSince_ = now;
    return;
  }
  // "Keep running" came out clean a moment ago: what has come into view since is far
  // ahead (the view reaches about 10 units ahead, a plane or the cat cover 1 in that time).
  const int64_t step = engine().time().physicsStepCount();
  if (runClean_ && step - runStep_ < kReplanSteps) return;
  const int steps = kLatencySteps + kCandidates * kCandidateStride + kAfterSteps;
  // Without a held crouch every take-off follows "keep running" up to its step: the run
  // leaves its state there for them.
  snapshots_.assign(static_cast<std::size_t>(kCandidates), SimState{});
  const Outcome run = Simulate(-1, steps, wantCrouch, wantHide, nullptr, wantCrouch ? nullptr : &snapshots_);
  runStep_ = step;
  runClean_ = false;
  int ahead = 0;
  for (const Target& target : view_.targets) {
    if (target.box.x1 > p.x - kHalfWidth) ahead += target.weight;
  }
  if (DecisionLog() && engine().time().frameCount() % 4 == 0) {
    engine::Log::Info("autopilot: x=" + std::to_string(world.x) + " run=" + std::to_string(run.surviveSteps) + "/" +
                      std::to_string(run.score) + " ahead=" + std::to_string(ahead) + " grids=" +
                      std::to_string(grids_.size()) + " view=" + std::to_string(view_.rect.x0) + ".." +
                      std::to_string(view_.rect.x1) + " solid below=" + std::to_string(Solid(p.x, p.y - 0.05f)));
  }
  if (run.surviveSteps >= steps && run.score >= ahead) {
    hasJumpTarget_ = false;
    runClean_ = true;
    return;
  }
  // The take-offs were weighed a moment ago and the planned one (if any) is not close:
  // the plan stands for a few more steps.
  const bool targetClose = hasJumpTarget_ && jumpTargetX_ - p.x < kReplanNear;
  const bool sameRun = run.score == lastRun_.score && std::fabs(run.endX - lastRun_.endX) < 0.05f;
  if (step - lastPlanStep_ < kReplanSteps && !targetClose && sameRun) return;
  lastPlanStep_ = step;
  lastRun_ = run;
  std::vector<Outcome> jumps;
  jumps.reserve(kCandidates);
  for (int k = 0; k < kCandidates; ++k) {
    // A take-off after the step where "keep running" ends ends the same way.
    const int jumpAt = kLatencySteps + k * kCandidateStride;
    const bool samePrefix = !wantCrouch && run.surviveSteps < steps && jumpAt > run.surviveSteps;
    const SimState& from = snapshots_[static_cast<std::size_t>(k)];
    const bool shared = !wantCrouch && from.step == jumpAt;
    jumps.push_back(samePrefix ? run : Simulate(jumpAt, steps, false, wantHide, shared ? &from : nullptr));
  }
  Outcome best = jumps.front();
  for (const Outcome& o : jumps) {
    if (o.BetterThan(best)) best = o;
  }
  if (!best.BetterThan(run)) {
    hasJumpTarget_ = false;
    return;
  }
  // The widest window of best take-offs (the earlier one of two as wide): a narrow one
  // leaves no room for the press's timing.
  int first = -1;
  int last = -1;
  for (int k = 0; k < kCandidates;) {
    if (!(jumps[static_cast<std::size_t>(k)] == best)) {
      ++k;
      continue;
    }
    int end = k;
    while (end + 1 < kCandidates && jumps[static_cast<std::size_t>(end + 1)] == best) ++end;
    if (first < 0 || end - k > last - first) {
      first = k;
      last = end;
    }
    k = end + 1;
  }
  const float from = jumps[static_cast<std::size_t>(first)].takeOffX;
  const float to = jumps[static_cast<std::size_t>(last)].takeOffX;
  const bool truncated = last == kCandidates - 1 && first > 0;
  if (!hasJumpTarget_ || jumpTargetX_ < from - 0.2f || jumpTargetX_ > to + 0.2f) {
    if (truncated) {
      hasJumpTarget_ = false;
      return;
    }
    jumpTargetX_ = 0.5f * (from + to);
    hasJumpTarget_ = true;
  }
  if (DecisionLog()) {
    lastPlan_ = "run=" + std::to_string(run.surviveSteps) + "/" + std::to_string(run.score) + " best=" +
                std::to_string(best.surviveSteps) + "/" + std::to_string(best.score) + " window=" +
                std::to_string(first) + ".." + std::to_string(last) + " target=" + std::to_string(jumpTargetX_) +
                " all";
    for (const Outcome& o : jumps) lastPlan_ += " " + std::to_string(o.surviveSteps) + "/" + std::to_string(o.score);
  }
  if (first == 0 && jumps.front().takeOffX >= jumpTargetX_ - 0.07f) {
    Tap("Jump");
    lastJump_ = now;
    hasJumpTarget_ = false;
  }
}

void Autopilot::CloseHint() {
  const double now = engine().time().unscaledTime();
  if (now - lastHintPress_ < 0.3) return;
  lastHintPress_ = now;
  // The hint points at one button: the hint button, or the control the hand is on.
  if (playManager_->hintButton != nullptr && playManager_->hintButton->ActiveInHierarchy()) {
    Tap("Jump");
    return;
  }
  engine::GameObject* hand = nullptr;
  for (engine::GameObject* object : scene().AllObjects()) {
    if (object->name() == "Hand") hand = object;
  }
  const struct {
    engine::GameObject* button;
    const char* name;
    bool hold;
  } kControls[] = {{playManager_->jumpButton, "Jump", false},
                   {playManager_->attackButton, "Attack", false},
                   {playManager_->crouchButton, "Crouch", true},
                   {playManager_->hideButton, "Hide", true}};
  const char* pick = nullptr;
  bool hold = false;
  float nearest = 1e30f;
  for (const auto& control : kControls) {
    if (control.button == nullptr || !control.button->ActiveInHierarchy()) continue;
    float distance = 0.0f;
    if (hand != nullptr) {
      const engine::Vec3 a = hand->transform().position();
      const engine::Vec3 b = control.button->transform().position();
      distance = (a - b).Length();
    }
    if (distance < nearest) {
      nearest = distance;
      pick = control.name;
      hold = control.hold;
    }
  }
  if (pick == nullptr) return;
  if (hold) {
    if (std::string(pick) == "Crouch") {
      if (crouchHeld_) Hold("Crouch", false);
      Hold("Crouch", true);
    } else {
      // Held until the next decision lets it go.
      if (hideHeld_) Hold("Hide", false);
      Hold("Hide", true);
    }
  } else {
    Tap(pick);
  }
}

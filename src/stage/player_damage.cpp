// Hits on the cat: knock-back, invulnerable blink and speed recovery.
#include <cmath>

#include "data/player_settings.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "stage/play_manager.h"
#include "stage/player.h"

namespace {
// Whole units the knock-back target may move off traps before giving up: far more than
// any trap is wide, so only a damaged layout can reach it.
constexpr int kMaxKnockBackShift = 256;
}  // namespace

void Player::DoDamage(Define::Damage target) {
  isDamage = true;
  doJump = false;
  damagePhase_ = DamagePhase::kKnockBack;
  if (damageSequence) StopSequence(damageSequence);
  damageSequence = StartSequence(CatDamage(target));
}

void Player::StopBlink() {
  if (!superSequence) return;
  StopSequence(superSequence);
  superSequence = {};
  SetHideValue(HIDE_MAX_VALUE);
}

engine::Sequence Player::CatDamage(Define::Damage target) {
  const float dt = engine::Time::kFixedDeltaTime;

  // 1. A fall breaks every heart icon.
  if (target == Define::Damage::FALL) {
    if (playManager != nullptr) {
      while (playManager->BrokenHeart() > 0) {
      }
    }
    isSuper = false;
    co_await engine::Wait(kFallBreakWaitSeconds);
  }

  // 2. While invulnerable a hit costs no heart, but the knock-back below still happens.
  if (!isSuper) {
    PlaySound("PlayerDamage");
    if (playManager != nullptr && playManager->BrokenHeart() <= 0) {
      playManager->DoFailStage();
      co_return;
    }
  }

  // 3.–4. Blink, stop, invulnerable.
  if (!IsSequenceRunning(superSequence)) superSequence = StartSequence(CatSuper());
  runSpeed = kHitRunSpeed;
  isSuper = true;

  // 5. No upward push under a ceiling or a trap above.
  float push = kHitPushForce;
  if (CeilingBlocked() || CeilingOnTrap()) push = 0.0f;

  // 6. Back on the whole-unit grid, on the side the cat came from, clear of traps.
  const engine::Vec3 start = transform().position();
  const float side = static_cast<float>(directionValue);
  float targetX = std::trunc(start.x) + side * kKnockBackGridOffset + (directionValue > 0 ? 1.0f : 0.0f);
  const float shift = directionValue > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < kMaxKnockBackShift &&
                  scene().physics().AnyOverlapBox({targetX, start.y - kTrapProbeHeight * 0.5f},
                                                  {kTrapProbeWidth, kTrapProbeHeight}, 0.0f, trapMask_);
       ++i) {
    targetX += shift;
  }

  // 7. Stop and push up.
  if (rgbody != nullptr) {
    rgbody->SetVelocity({0.0f, 0.0f});
    rgbody->SetAngularVelocity(0.0f);
    rgbody->AddForce({0.0f, push});
  }

  // 8. Slide back to the target over the knock-back time; physics keeps the height.
  float progress = 0.0f;
  while (progress <= kKnockBackSeconds) {
    progress += dt;
    const engine::Vec3 now = transform().position();
    transform().SetPosition(engine::Lerp(now, engine::Vec3{targetX, now.y, 0.0f}, progress / kKnockBackSeconds));
    co_await engine::NextPhysicsStep();
  }

  // 9. Controls back; still invulnerable for a moment.
  isDamage = false;
  damagePhase_ = DamagePhase::kInvulnerable;
  co_await engine::Wait(kInvulnerableSeconds);

  // 10. End of invulnerability.
  isSuper = false;
  StopBlink();
  SetHideValue(HIDE_MAX_VALUE);

  // 11. Speed back up.
  damagePhase_ = DamagePhase::kRecovering;
  progress = 0.0f;
  do {
    progress += dt;
    runSpeed = engine::Lerp(runSpeed, Define::CatRunSpeed, progress / kRecoverSeconds);
    co_await engine::NextPhysicsStep();
  } while (progress <= kRecoverSeconds);
  runSpeed = Define::CatRunSpeed;
  damagePhase_ = DamagePhase::kNone;
  damageSequence = {};
}

engine::Sequence Player::CatSuper() {
  // Reduced flashing: the cat stays faded for the same time instead of blinking.
  if (PlayerSettings::Current().reducedFlashing) {
    SetHideValue(kSteadyInvulnerableHideValue);
    co_await engine::Wait(kBlinkSeconds * static_cast<float>(kBlinkCount));
    SetHideValue(HIDE_MAX_VALUE);
    superSequence = {};
    co_return;
  }
  bool hidden = false;
  for (int i = 0; i < kBlinkCount; ++i) {
    hidden = !hidden;
    SetHideValue(hidden ? kHiddenValue : HIDE_MAX_VALUE);
    co_await engine::Wait(kBlinkSeconds);
  }
  superSequence = {};
}

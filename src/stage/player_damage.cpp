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
  damage_.Strike();
  requests_.jump = false;
  if (damage_.damageSequence) StopSequence(damage_.damageSequence);
  damage_.damageSequence = StartSequence(CatDamage(target));
}

void Player::StopBlink() {
  if (!damage_.superSequence) return;
  StopSequence(damage_.superSequence);
  damage_.superSequence = {};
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
    damage_.phase = DamagePhase::kHit;  // no longer invulnerable
    co_await engine::Wait(CatDamageState::kFallBreakWaitSeconds);
  }

  // 2. While invulnerable a hit costs no heart, but the knock-back below still happens.
  if (!isSuper()) {
    PlaySound("PlayerDamage");
    if (playManager != nullptr && playManager->BrokenHeart() <= 0) {
      playManager->DoFailStage();
      co_return;
    }
  }

  // 3.–4. Blink, stop, invulnerable.
  if (!IsSequenceRunning(damage_.superSequence)) damage_.superSequence = StartSequence(CatSuper());
  runSpeed = CatDamageState::kHitRunSpeed;
  damage_.phase = DamagePhase::kKnockBack;

  // 5. No upward push under a ceiling or a trap above.
  float push = CatDamageState::kHitPushForce;
  if (CeilingBlocked() || CeilingOnTrap()) push = 0.0f;

  // 6. Back on the whole-unit grid, on the side the cat came from, clear of traps.
  const engine::Vec3 start = transform().position();
  const float side = static_cast<float>(directionValue);
  float targetX =
      std::trunc(start.x) + side * CatDamageState::kKnockBackGridOffset + (directionValue > 0 ? 1.0f : 0.0f);
  const float shift = directionValue > 0 ? 1.0f : -1.0f;
  const engine::Vec2 probe{CatDamageState::kTrapProbeWidth, CatDamageState::kTrapProbeHeight};
  for (int i = 0; i < kMaxKnockBackShift &&
                  sensors_.TrapAt(scene().physics(), {targetX, start.y - probe.y * 0.5f}, probe);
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
  const float knockBack = CatDamageState::kKnockBackSeconds;
  while (progress <= knockBack) {
    progress += dt;
    const engine::Vec3 now = transform().position();
    transform().SetPosition(engine::Lerp(now, engine::Vec3{targetX, now.y, 0.0f}, progress / knockBack));
    co_await engine::NextPhysicsStep();
  }

  // 9. Controls back; still invulnerable for a moment.
  damage_.phase = DamagePhase::kInvulnerable;
  co_await engine::Wait(CatDamageState::kInvulnerableSeconds);

  // 10. End of invulnerability: from here on the cat is only slowed down.
  damage_.phase = DamagePhase::kRecovering;
  StopBlink();
  SetHideValue(HIDE_MAX_VALUE);

  // 11. Speed back up.
  progress = 0.0f;
  do {
    progress += dt;
    runSpeed = engine::Lerp(runSpeed, Define::CatRunSpeed, progress / CatDamageState::kRecoverSeconds);
    co_await engine::NextPhysicsStep();
  } while (progress <= CatDamageState::kRecoverSeconds);
  runSpeed = Define::CatRunSpeed;
  damage_.phase = DamagePhase::kNone;
  damage_.damageSequence = {};
}

engine::Sequence Player::CatSuper() {
  // Reduced flashing: the cat stays faded for the same time instead of blinking.
  if (PlayerSettings::Current().reducedFlashing) {
    SetHideValue(kSteadyInvulnerableHideValue);
    co_await engine::Wait(CatDamageState::kBlinkSeconds * static_cast<float>(CatDamageState::kBlinkCount));
    SetHideValue(HIDE_MAX_VALUE);
    damage_.superSequence = {};
    co_return;
  }
  bool hidden = false;
  for (int i = 0; i < CatDamageState::kBlinkCount; ++i) {
    hidden = !hidden;
    SetHideValue(hidden ? kHiddenValue : HIDE_MAX_VALUE);
    co_await engine::Wait(CatDamageState::kBlinkSeconds);
  }
  damage_.superSequence = {};
}

// The cat's jump, attack and fade into hiding.
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "stage/player.h"

void Player::CatJump() {
  // A forced (mushroom) jump makes its own sound.
  if (requests_.extraJumpPower == 0.0f) PlaySound("Jump");
  lastJumpPosition.y = kJumpResetY;
  if (rgbody != nullptr) {
    rgbody->SetVelocity({0.0f, 0.0f});
    rgbody->SetAngularVelocity(0.0f);
    rgbody->AddForce({0.0f, (jumpPower + requests_.extraJumpPower) * kJumpForceFactor});
  }
  requests_.forceJump = false;
  requests_.turn = false;
  requests_.extraJumpPower = 0.0f;
}

engine::Sequence Player::CatAttack() {
  // 1. The claw; while it is still out there is nothing to show.
  engine::GameObject* effect = nullptr;
  for (engine::GameObject* candidate : attackEffects) {
    if (candidate != nullptr && !candidate->activeSelf()) {
      effect = candidate;
      break;
    }
  }
  if (effect == nullptr) co_return;

  // 2. Out, fully opaque.
  PlaySound("Attack");
  effect->SetActive(true);
  // The picture may sit on a child so that it can be placed apart from the hit-box.
  if (auto* renderer = effect->GetComponentInChildren<engine::SpriteRenderer>(true)) {
    renderer->materialColor = engine::Color::White();
  }
  // Each swipe plays the slash from its start.
  if (auto* slash = effect->GetComponentInChildren<engine::Animator>(true)) slash->Play(slash->currentStateName());

  // 3. Its hit-box works for kAttackSeconds of physics steps.
  float counter = 0.0f;
  do {
    counter += engine::Time::kFixedDeltaTime;
    co_await engine::NextPhysicsStep();
  } while (counter < kAttackSeconds);

  // 4. Back in.
  effect->SetActive(false);
}

engine::Sequence Player::DisplayHideEffect() {
  float counter = 0.0f;
  while (counter < kHideFadeSeconds) {
    if (!requests_.hide) co_return;
    counter += engine::Time::kFixedDeltaTime;
    SetHideValue(engine::Lerp(HideValue(), kHiddenValue, counter / kHideFadeSeconds));
    co_await engine::NextPhysicsStep();
  }
}

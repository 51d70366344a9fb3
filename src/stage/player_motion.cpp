// The cat's physics step: ground test, jump and turn, crouch, hide, attack, wall test and
// the smoothed run. Runs before the physics simulation of the same step.
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "stage/camera_controller.h"
#include "stage/play_manager.h"
#include "stage/player.h"
#include "stage/smooth_damp.h"

void Player::OnPhysicsStep() {
  if (requests_.die) {
    DyingStep();
    return;
  }

  GroundTest();
  if (animator != nullptr) {
    animator->SetBool("IsGrounded", isGrounded());
    animator->SetFloat("RunSpeed", runSpeed);
  }

  if (isGrounded()) {
    GroundedStep();
  } else {
    AirborneStep();
  }

  // A jump request not used in this step is dropped (a jump pressed in the air does nothing).
  requests_.jump = false;

  if (isPlayStage) {
    PlayControlsStep();
  } else {
    posture_ = CatPosture::kStanding;
    if (crouchDisableCollider != nullptr) crouchDisableCollider->SetEnabled(true);
  }

  HorizontalMotion();
}

void Player::DyingStep() {
  engine::Transform& tf = transform();
  const engine::Vec3 scale = tf.localScale();
  if (scale.y < kDieMaxScale) {
    tf.SetLocalScale({scale.x + static_cast<float>(directionValue) * kDieGrowStep, scale.y + kDieGrowStep, 1.0f});
  }
  tf.SetRotation(tf.rotation() + kDieSpinDegrees);

  if (motion_ == CatMotion::kDying) return;
  motion_ = CatMotion::kDying;
  if (animator != nullptr) animator->SetTrigger("CatDie");
  // Without its solid boxes the cat drops through the ground and out of the picture.
  for (engine::BoxCollider2D* box : gameObject().GetComponentsInChildren<engine::BoxCollider2D>(true)) {
    box->Destroy();
  }
  if (rgbody != nullptr) {
    rgbody->SetVelocity({0.0f, 0.0f});
    rgbody->SetAngularVelocity(0.0f);
    rgbody->AddForce({runSpeed * static_cast<float>(directionValue) * kDiePushX, jumpPower * kDiePushY});
  }
  if (engine::Camera* camera = engine::Camera::Main(scene())) {
    if (auto* follow = camera->GetComponent<CameraController>()) follow->isCameraFollow = false;
  }
}

bool Player::CeilingBlocked() const { return sensors_.CeilingBlocked(scene().physics(), ceilingCheckRange); }

bool Player::CeilingOnTrap() const { return sensors_.CeilingOnTrap(scene().physics(), ceilingCheckRange); }

void Player::GroundTest() {
  const bool wasGrounded = isGrounded();
  if (!sensors_.OnGround(scene().physics())) {
    // Off the ground the arc goes on; leaving it starts one (the top not passed yet).
    if (wasGrounded) motion_ = CatMotion::kJumping;
    return;
  }

  motion_ = CatMotion::kGrounded;
  if (!wasGrounded) {
    if (animator != nullptr) {
      animator->ResetTrigger("CatJumpDown");
      animator->SetTrigger("CatLand");
    }
    if (playManager != nullptr) playManager->DisplayDust(transform());
  }
  // Landed while the rising animation still plays: go through the fall to the landing.
  if (animator != nullptr && animator->IsCurrentState("CatJumpUp")) {
    animator->ResetTrigger("CatLand");
    animator->ResetTrigger("CatJumpDown");
    animator->SetTrigger("CatJumpDown");
    animator->SetTrigger("CatLand");
  }
}

void Player::GroundedStep() {
  if (!requests_.jump) cameraPositionY = transform().position().y;

  if (!isPlayStage) {
    // Before "GO" or after the end of play the cat coasts to a stop, fully shown.
    runSpeed *= kCoastFactor;
    if (animator != nullptr) animator->SetFloat("RunSpeed", 0.0f);
    SetHideValue(HIDE_MAX_VALUE);
    return;
  }

  if (requests_.jump) {
    requests_.jump = false;
    if (!CeilingBlocked() && !isDamage()) {
      // A jump from the ground ends the invulnerability and the slow-down of a hit.
      if (damage_.damageSequence) {
        StopSequence(damage_.damageSequence);
        damage_.damageSequence = {};
      }
      StopBlink();
      runSpeed = Define::CatRunSpeed;
      damage_.phase = DamagePhase::kNone;
      CatJump();
    }
  }

  // A jump in this step has already cleared isReturn: no turn then.
  if (requests_.turn) {
    requests_.turn = false;
    directionValue = -directionValue;
    transform().SetLocalScale({static_cast<float>(directionValue), 1.0f, 1.0f});
    if (playManager != nullptr) playManager->ChangeEnemyDirection();
  }
}

void Player::AirborneStep() {
  // A mushroom jump works in the air as well.
  if (requests_.forceJump) CatJump();

  if (transform().rotation() != 0.0f) transform().SetRotation(0.0f);

  const float y = transform().position().y;
  if (lastJumpPosition.y >= y && motion_ == CatMotion::kJumping) {
    motion_ = CatMotion::kFalling;
    if (animator != nullptr) {
      animator->ResetTrigger("CatLand");
      animator->SetTrigger("CatJumpDown");
    }
  }
  lastJumpPosition.y = y;
}

void Player::PlayControlsStep() {
  // Crouch: held, or kept under a low ceiling until the ceiling box is free.
  const bool crouch = requests_.crouch || (isGrounded() && CeilingBlocked());
  if (animator != nullptr) animator->SetBool("IsCrouch", crouch);

  // Hide: crouching wins.
  const bool wasHiding = isHide();
  const bool hideBlocked = requests_.hide && crouch;
  if (hideBlocked) requests_.hide = false;
  posture_ = crouch ? CatPosture::kCrouching : requests_.hide ? CatPosture::kHiding : CatPosture::kStanding;
  if (hideBlocked) {
    if (wasHiding) SetHideValue(HIDE_MAX_VALUE);
  } else if (!requests_.hide && wasHiding) {
    SetHideValue(HIDE_MAX_VALUE);  // the fade sequence ends by itself
  } else if (requests_.hide && !wasHiding) {
    StartSequence(DisplayHideEffect());
  }

  if (requests_.attack) {
    requests_.attack = false;
    if (!isGrounded() || !CeilingBlocked()) {
      if (animator == nullptr || !animator->IsCurrentState("CatAttack")) {
        if (animator != nullptr) animator->SetTrigger("CatAttack");
        StartSequence(CatAttack());
      }
    }
  }

  // A wall ahead turns the cat on its next grounded step.
  if (isGrounded() && sensors_.WallAhead(scene().physics(), isCrouch())) requests_.turn = true;

  if (crouchDisableCollider != nullptr) crouchDisableCollider->SetEnabled(!isCrouch());
}

void Player::HorizontalMotion() {
  horizontalMove = -(runSpeed * static_cast<float>(directionValue));
  if (isCrouch()) horizontalMove *= kCrouchSpeedFactor;
  if (rgbody == nullptr) return;

  const float dt = engine::Time::kFixedDeltaTime;
  const engine::Vec2 current = rgbody->velocity();
  const engine::Vec3 target{horizontalMove * dt * kSpeedStepFactor, current.y, 0.0f};
  const engine::Vec3 next{SmoothDamp(current.x, target.x, velocity.x, kSmoothTime, dt),
                          SmoothDamp(current.y, target.y, velocity.y, kSmoothTime, dt), 0.0f};
  rgbody->SetVelocity(next.xy());
}

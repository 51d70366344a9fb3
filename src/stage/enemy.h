#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics_layers.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

class PlayManager;

// A ground enemy (the small dog): waits in place watching a box in front of itself,
// leaps at the cat that enters it, hurts the cat on contact once per watching period,
// and is knocked out of the stage when the claw has taken its hit points.
class Enemy final : public engine::Component {
 public:
  enum class Status : int32_t { SMALL_DOG = 1 };

  int32_t enemyHP = 1;            // hit points; each claw hit takes 1
  Status enemyStatus = Status::SMALL_DOG;
  float detectRangeX = 1.5f;      // width of the detection box, units
  float maxJumpHeight = 0.5f;     // units above the start; absolute top y after creation
  bool isAlive = true;
  PlayManager* playManager = nullptr;
  engine::Rigidbody2D* rgbody = nullptr;
  engine::Animator* animator = nullptr;
  bool isGrounded = true;
  bool isDetected = true;         // watching its box (false during an attack)
  bool isCollisioned = true;      // a body contact may still hurt the cat
  bool isJump = false;            // the leap is rising
  engine::Vec3 direction{-1.0f, 0.0f, 0.0f};  // world left or right of the leap
  float groundPosY = 0.0f;        // ground height it lands back on
  float jumpSpeed = 6.0f;         // units/s up; sideways speed is half of it
  float fallSpeed = 8.0f;         // units/s down

  static constexpr float kDetectHeight = 3.0f;       // units
  static constexpr float kDetectCentreUp = 1.0f;     // units above the enemy
  static constexpr float kRestSeconds = 3.0f;        // s between attacks
  static constexpr float kKnockOutSpeedX = 10.0f;    // units/s away from the cat
  static constexpr float kKnockOutSpeedY = 5.0f;     // units/s up
  static constexpr float kKnockOutSpinDegrees = 30.0f;  // per physics step
  static constexpr float kKnockOutSeconds = 3.0f;    // s before it is deactivated

  // Turns to face the cat (scale −1 when the cat is to the right).
  void CheckPlayerDirection();
  // A claw hit; the hit box passes 1.
  void DoDamage(int32_t damageAmount);

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnTriggerContact(engine::Collider2D& other) override;

 private:
  engine::Sequence EnemyAttack();
  engine::Sequence DoDie();
  void DetectPlayer();

  engine::LayerMaskCache playerMask_{"Player"};
};

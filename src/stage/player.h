#pragma once

#include <cstdint>
#include <vector>

#include "data/define.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class Animator;
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
}  // namespace engine

class PlayManager;

// The playable cat. It runs on its own along −directionValue × x; the controls (stage
// buttons through PlayManager, or the named input buttons "Jump", "Attack", "Crouch",
// "Hide") only set request flags, which the next physics step consumes. All motion goes
// through its dynamic rigid body: the horizontal speed is smoothed towards a target on
// every step, the vertical motion comes from jump forces and gravity.
//
// Files: player.cpp (fields, operations, start, input), player_motion.cpp (the physics
// step), player_damage.cpp (hits, blink, death), player_actions.cpp (jump, attack, hide).
//
// ---- Tuning (content values of Prefabs/Cats/Cat) --------------------------------------
// Fixed step dt = 0.02 s. Run speed Define::CatRunSpeed = 30 gives the horizontal target
//   30 × dt × 10 = 6 units/s   (4.2 crouching).
// A normal jump adds the force (0, (185 + 0) × 10) = 1850 for one step, so
//   Δv = 1850 / mass × dt = 37 / mass.
// Gravity −9.81 × gravityScale acts in that same step (semi-implicit Euler), so the
// first airborne velocity is v1 = 37 / m − g'·dt. The template sets
//   mass = 2.35, gravityScale = 4.6  →  g' = 45.1 units/s², v1 = 15.74 − 0.90 = 14.84
//   apex    ≈ v1² / (2 g') + v1·dt / 2 ≈ 2.44 + 0.15 ≈ 2.59 units (feet above take-off)
//   airtime ≈ 2 v1 / g' ≈ 0.66 s; the jump zeroes the velocity and the smooth-damp
//   (0.05 s) needs about 0.1 s to get back to 6 units/s, so the gap ≈ 3.96 units.
// Measured on the engine (player_motion_scene_test): apex 2.59, gap 3.96; a mushroom
// jump with itemValue 80 (force 2650): apex 5.41, gap 5.76.
// Body: lower box 0.9 × 0.6 (always on), upper box 0.6 × 0.5 on the child "UpperBody"
// (crouchDisableCollider): stands 1.1 units, crouches 0.6, so a passage one unit high
// needs crouching; CeilingCheck at 0.95 reaches such a ceiling and keeps the cat down.
// ---------------------------------------------------------------------------------------
class Player : public engine::Component {
 public:
  // Where the cat is in the hit sequence; derived state kept beside the game's flags so
  // that tests and debug views read one value (isDamage / isSuper stay authoritative).
  enum class DamagePhase : std::uint8_t {
    kNone,          // running normally
    kKnockBack,     // isDamage: pushed back over kKnockBackSeconds
    kInvulnerable,  // isSuper after the knock-back: blinking, no heart lost
    kRecovering,    // speeding back up to the run speed
  };

  // The material's normal "_Hide_Value" (fully shown); −1 is invisible.
  static constexpr float HIDE_MAX_VALUE = 0.7f;
  static constexpr float kHiddenValue = -1.0f;

  // ---- fields, in the game's order ------------------------------------------------------
  bool isPlayStage = false;      // play is on: set at "GO", cleared by clear / fail
  float runSpeed = 0.0f;         // current run speed; Define::CatRunSpeed in normal play
  int32_t directionValue = -1;   // cat moves along −directionValue × x; x scale = it
  float cameraPositionY = 0.0f;  // y on the last grounded step without a jump request
  engine::Collider2D* crouchDisableCollider = nullptr;  // upper body; off while crouching
  std::vector<engine::GameObject*> attackEffects;       // one entry: PlayManager::attackEffect
  PlayManager* playManager = nullptr;
  engine::Rigidbody2D* rgbody = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* ceilingCheck = nullptr;          // centre of the ceiling test box
  engine::Transform* groundCheck = nullptr;           // centre of the ground test circle
  engine::Transform* returnCheckTop = nullptr;        // front point, standing
  engine::Transform* returnCheckBottom = nullptr;     // front point, crouching
  engine::Transform* returnCheckTopBack = nullptr;    // back point, standing
  engine::Transform* returnCheckBottomBack = nullptr; // back point, crouching
  engine::Vec2 ceilingCheckRange{0.6f, 0.2f};         // size of the ceiling box, units
  engine::SpriteRenderer* material = nullptr;         // owns the "_Hide_Value" channel
  engine::Vec3 lastJumpPosition{};  // only y: y on the previous airborne step (−100 after a jump)
  engine::Vec3 velocity{};          // smooth-damp rate state of the horizontal speed
  float jumpPower = 185.0f;         // base jump power (force = power × 10)
  float extraJumpPower = 0.0f;      // added to the next jump, reset by every jump
  bool isGrounded = true;
  bool isReturn = false;   // turn request
  bool doCrouch = false;   // crouch held
  bool isCrouch = false;   // crouching this step
  bool doHide = false;     // hide held
  bool isHide = false;     // hiding this step
  bool doAttack = false;   // attack request
  bool doJump = false;     // jump request; lives for one physics step
  bool isForceJump = false;  // forced jump request (mushroom)
  bool isJumpDown = false;   // the falling part of a jump has begun
  bool doDie = false;
  bool isDie = false;
  bool isDamage = false;   // knock-back in progress
  bool isSuper = false;    // invulnerable after a hit
  float horizontalMove = 0.0f;  // signed run speed of this step
  engine::SequenceHandle damageSequence;  // running CatDamage
  engine::SequenceHandle superSequence;   // running CatSuper (the blink)

  // ---- input operations: request flags only ---------------------------------------------
  void DoJump(float power);
  void DoForceJump(float power);
  void DoCrouchStart();
  void DoCrouchEnd();
  void DoHideStart();
  void DoHideEnd();
  void DoAttack();
  void DoTurn();
  bool CheckHide() const { return isHide; }
  // Starts (or restarts) the hit sequence.
  void DoDamage(Define::Damage target);
  // Dying request; the renderer moves to the sorting layer "Effect".
  void DoDie();

  // Start and end of play, as the stage controller does them at "GO" and at the clear or
  // fail: run speed Define::CatRunSpeed, running towards +x (directionValue −1).
  void StartPlay();
  void EndPlay() { isPlayStage = false; }

  DamagePhase damagePhase() const { return damagePhase_; }

  // ---- tuning constants (units in the names' comments) ----------------------------------
  static constexpr float kGroundCheckRadius = 0.2f;     // units
  static constexpr float kReturnCheckRadius = 0.1f;     // units
  static constexpr float kCrouchSpeedFactor = 0.7f;
  static constexpr float kSpeedStepFactor = 10.0f;      // run speed × step × 10 = units/s
  static constexpr float kSmoothTime = 0.05f;           // s, horizontal smooth-damp
  static constexpr float kCoastFactor = 0.8f;           // per step outside play
  static constexpr float kJumpForceFactor = 10.0f;      // power → force
  static constexpr float kJumpResetY = -100.0f;         // lastJumpPosition.y after a jump
  static constexpr float kHitRunSpeed = 1.0f;           // run speed right after a hit
  static constexpr float kHitPushForce = 700.0f;        // upward force of a hit
  static constexpr float kKnockBackSeconds = 0.8f;      // s
  static constexpr float kInvulnerableSeconds = 0.5f;   // s after the knock-back
  static constexpr float kRecoverSeconds = 1.0f;        // s back to the run speed
  static constexpr float kFallBreakWaitSeconds = 0.08f; // s after a fall broke every heart
  static constexpr float kBlinkSeconds = 0.1f;          // s per blink half-period
  static constexpr int kBlinkCount = 100;
  // "_Hide_Value" held while invulnerable when the player asked for reduced flashing.
  static constexpr float kSteadyInvulnerableHideValue = 0.2f;
  static constexpr float kAttackSeconds = 0.2f;         // s the claw stays out
  static constexpr float kHideFadeSeconds = 0.5f;       // s to fade out
  static constexpr float kKnockBackGridOffset = 0.075f; // units off the whole-unit grid
  static constexpr float kTrapProbeWidth = 0.5f;        // units, knock-back trap probe
  static constexpr float kTrapProbeHeight = 2.0f;       // units
  static constexpr float kDieGrowStep = 0.05f;          // scale per step while dying
  static constexpr float kDieMaxScale = 10.0f;
  static constexpr float kDieSpinDegrees = 5.0f;        // per step
  static constexpr float kDiePushX = -20.0f;            // × runSpeed × directionValue
  static constexpr float kDiePushY = 12.0f;             // × jumpPower

  void OnStart() override;
  void OnInput() override;
  void OnPhysicsStep() override;

 private:
  // player_motion.cpp
  void DyingStep();
  void GroundTest();
  void GroundedStep();
  void AirborneStep();
  void PlayControlsStep();
  void WallTest();
  void HorizontalMotion();
  bool CeilingBlocked() const;
  bool CeilingOnTrap() const;

  // player_actions.cpp
  void CatJump();
  engine::Sequence CatAttack();
  engine::Sequence DisplayHideEffect();

  // player_damage.cpp
  engine::Sequence CatDamage(Define::Damage target);
  engine::Sequence CatSuper();
  void StopBlink();
  void SetHideValue(float value);
  float HideValue() const;
  void PlaySound(const char* name) const;

  DamagePhase damagePhase_ = DamagePhase::kNone;
  uint32_t groundMask_ = 0;
  uint32_t trapMask_ = 0;
};

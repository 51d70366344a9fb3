#pragma once

#include <cstdint>
#include <vector>

#include "data/define.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/input/input.h"
#include "stage/cat_damage_state.h"
#include "stage/cat_motion.h"
#include "stage/cat_requests.h"
#include "stage/cat_sensors.h"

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
// Its parts: CatRequests (what the controls asked), CatMotion and CatPosture (where the cat
// is and how it holds itself), CatDamageState (the hit sequence), CatSensors (the overlap
// tests at the marker children). The game's flag names are read-only views of them.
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
class Player final : public engine::Component {
 public:
  using DamagePhase = CatDamageState::Phase;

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
  engine::Vec2 ceilingCheckRange{0.6f, 0.2f};         // size of the ceiling box, units
  engine::SpriteRenderer* material = nullptr;         // owns the "_Hide_Value" channel
  engine::Vec3 lastJumpPosition{};  // only y: y on the previous airborne step (−100 after a jump)
  engine::Vec3 velocity{};          // smooth-damp rate state of the horizontal speed
  float jumpPower = 185.0f;         // base jump power (force = power × 10)
  CatMarkers markers;               // the marker children, set by the cat's template
  float horizontalMove = 0.0f;      // signed run speed of this step

  // ---- the game's flags, as views of the parts ------------------------------------------
  bool isGrounded() const { return motion_ == CatMotion::kGrounded; }
  bool isJumpDown() const { return motion_ == CatMotion::kFalling; }  // past the top of a jump
  bool isDie() const { return motion_ == CatMotion::kDying; }         // dying has begun
  bool isCrouch() const { return posture_ == CatPosture::kCrouching; }  // crouching this step
  bool isHide() const { return posture_ == CatPosture::kHiding; }       // hiding this step
  bool isDamage() const { return damage_.isDamage(); }  // knock-back in progress
  bool isSuper() const { return damage_.isSuper(); }    // invulnerable after a hit
  bool isReturn() const { return requests_.turn; }
  bool doCrouch() const { return requests_.crouch; }
  bool doHide() const { return requests_.hide; }
  bool doAttack() const { return requests_.attack; }
  bool doJump() const { return requests_.jump; }
  bool isForceJump() const { return requests_.forceJump; }
  bool doDie() const { return requests_.die; }
  float extraJumpPower() const { return requests_.extraJumpPower; }
  CatMotion motion() const { return motion_; }
  CatPosture posture() const { return posture_; }
  DamagePhase damagePhase() const { return damage_.phase; }
  const CatSensors& sensors() const { return sensors_; }

  // ---- input operations: request flags only ---------------------------------------------
  void DoJump(float power);
  void DoForceJump(float power);
  void DoCrouchStart();
  void DoCrouchEnd();
  void DoHideStart();
  void DoHideEnd();
  void DoAttack();
  void DoTurn();
  bool CheckHide() const { return isHide(); }
  // Starts (or restarts) the hit sequence.
  void DoDamage(Define::Damage target);
  // Dying request; the renderer moves to the sorting layer "Effect".
  void DoDie();

  // Start and end of play, as the stage controller does them at "GO" and at the clear or
  // fail: run speed Define::CatRunSpeed, running towards +x (directionValue −1).
  void StartPlay();
  void EndPlay() { isPlayStage = false; }

  // ---- tuning constants (units in the names' comments; the hit's in CatDamageState) -----
  static constexpr float kCrouchSpeedFactor = 0.7f;
  static constexpr float kSpeedStepFactor = 10.0f;      // run speed × step × 10 = units/s
  static constexpr float kSmoothTime = 0.05f;           // s, horizontal smooth-damp
  static constexpr float kCoastFactor = 0.8f;           // per step outside play
  static constexpr float kJumpForceFactor = 10.0f;      // power → force
  static constexpr float kJumpResetY = -100.0f;         // lastJumpPosition.y after a jump
  // "_Hide_Value" held while invulnerable when the player asked for reduced flashing.
  static constexpr float kSteadyInvulnerableHideValue = 0.2f;
  static constexpr float kAttackSeconds = 0.2f;         // s the claw stays out
  static constexpr float kHideFadeSeconds = 0.5f;       // s to fade out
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

  CatRequests requests_;
  CatMotion motion_ = CatMotion::kGrounded;
  CatPosture posture_ = CatPosture::kStanding;
  CatDamageState damage_;
  CatSensors sensors_;
  // The buttons read every frame, looked up once in the Input they came from.
  const engine::Input* buttonsOf_ = nullptr;
  engine::Input::Button attackButton_, jumpButton_, crouchButton_, hideButton_;
};

#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody2D;
class Transform;
}  // namespace engine

class PlayManager;

// The boss of a boss stage: keeps a lead in front of the cat, throws the obstacles
// tagged "Launch" into the cat's path, jumps at markers tagged "Fly", loses one hit
// point per fired cannon, and either dies (drops its bear and slides away) or runs away.
class Boss : public engine::Component {
 public:
  enum class BossType : int32_t { RUN = 1, FLY = 2 };

  int32_t bossHP = 3;
  BossType bossType = BossType::RUN;
  float lanchHeight = 2.0f;   // apex of a thrown obstacle above its landing point, units
  float extraSpeed = 0.0f;    // added to the lead; grows while running away, units
  float jumpPower = 1.0f;     // force at a jump marker = jumpPower × 10000
  bool isAlive = true;
  bool isPrepare = true;      // stands still until the stage starts
  bool isDepart = true;       // still overtaking the cat after the start
  engine::GameObject* player = nullptr;
  engine::GameObject* launcher = nullptr;      // "Launcher": obstacles fly from here
  engine::GameObject* bearPosition = nullptr;  // "BearPosition": the carried bear drops here
  PlayManager* playManager = nullptr;
  engine::Rigidbody2D* rgbody = nullptr;
  engine::Animator* animator = nullptr;
  engine::Vec2 detectRange{2.0f, 10.0f};  // box around the launcher, units

  static constexpr float kDepartAim = 16.0f;     // units ahead of the cat while overtaking
  static constexpr float kLead = 8.0f;           // units ahead of the cat while running
  static constexpr float kJumpForceFactor = 10000.0f;
  static constexpr float kLaunchUpSeconds = 0.3f;
  static constexpr float kLaunchDelaySeconds = 0.08f;
  static constexpr float kExplosionOffsetX = 2.0f;  // units right of the launcher
  static constexpr float kRunawayStep = 0.05f;      // extraSpeed per physics step
  static constexpr float kRunawayLimit = 10.0f;
  static constexpr float kDieShiftX = 1.0f;         // units
  static constexpr float kDieSlideX = 6.0f;         // units
  static constexpr float kDieSlideRate = 0.7f;      // lerp factor per second

  // End of the start countdown: starts overtaking on the layer "Passing".
  void DoPrepare();
  // A cannon hit (1 per shot); shows an explosion and starts dying at 0.
  void DoDamage(int32_t damageAmount);
  // The lead grows until extraSpeed reaches kRunawayLimit; then the boss is gone.
  // PlayManager runs it as its own sequence.
  engine::Sequence DoRunaway();

  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  engine::Sequence DoDie();
  void LookForObstacles();
};

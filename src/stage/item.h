#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class PlayManager;

// Every pick-up, marker and interactive prop of a stage, told apart by itemStatus.
// Acts once on the first contact with the cat (isFirst); cannons and arrow signs are
// worked once by the claw (isComplete). Reports to PlayManager only.
class Item final : public engine::Component {
 public:
  enum class Status : int32_t {
    START = 1,
    GOAL = 2,
    BOSS = 3,
    BEAR = 4,
    COIN = 5,
    HINT = 6,
    WARNING = 7,
    CANNON = 8,
    BLUE_MUSHROOM = 9,
    RED_MUSHROOM = 10,
    ARROW_SIGN = 11,
    STAIR = 12,
    COIN_COUNTER = 100,
  };

  Status itemStatus = Status::START;
  float itemValue = 0.0f;                   // BLUE_MUSHROOM: extra jump power
  engine::GameObject* itemObject = nullptr; // STAIR: its platform
  PlayManager* playManager = nullptr;
  engine::Animator* animator = nullptr;
  engine::GameObject* effectObject = nullptr;  // CANNON: its fire effect
  bool isFirst = true;
  bool isComplete = false;

  static constexpr float kMushroomRise = 0.4f;       // units
  static constexpr float kCoinPickupDelay = 0.1f;    // s
  static constexpr float kFireSpinDegrees = 10.0f;
  static constexpr float kFireOffsetX = 3.2f;        // units
  static constexpr float kFireOffsetY = 0.8f;        // units

  // Sets the stage's clear request; for animation events or controls of a template.
  void ClearStage();
  void DoSuperJump();
  // Cannon: fires once at the boss (called by PlayerAttack).
  void DoFire();
  // Arrow sign: turns the cat once, when it faces the other way (called by PlayerAttack).
  void DoTurn();

  void OnCreate() override;
  void OnTriggerContact(engine::Collider2D& other) override;

 private:
  engine::Sequence PickupCoin();
  engine::Sequence PickupBear();
};

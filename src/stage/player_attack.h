#pragma once

#include <cstdint>

#include "engine/core/component.h"

// The cat's attack hit-box (the claw effect, a child of the cat): hurts enemies, fires
// cannons and works arrow signs that it touches while it is out.
class PlayerAttack : public engine::Component {
 public:
  enum class Status : int32_t { CLAW = 1 };

  Status attackStatus = Status::CLAW;

  void OnTriggerContact(engine::Collider2D& other) override;
};

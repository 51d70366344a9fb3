#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class GameObject;
}

class PlayManager;

// A harmful zone. By its object's name: "Fall" / "Water" break every heart, "Trap"
// hurts as a trap, anything else (the paper plane) hurts unless the cat hides.
// No one-time flag: every new contact hurts again.
class Trap : public engine::Component {
 public:
  PlayManager* playManager = nullptr;
  engine::GameObject* fall = nullptr;  // the stage's "Fall" object, hidden during play

  void OnCreate() override;
  void OnTriggerContact(engine::Collider2D& other) override;

 private:
  engine::Sequence Hit(bool isPlayer);
};

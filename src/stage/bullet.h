#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

class PlayManager;

// A launch zone: when the cat runs into it facing the side the plane comes from, a
// warning shows and a paper plane flies in from 20 units away towards the zone. Once.
class Bullet : public engine::Component {
 public:
  enum class Status : int32_t { PAPER_PLANE = 1 };

  Status enemyStatus = Status::PAPER_PLANE;
  bool isManualPosX = false;  // keep posX from the template
  bool isManualPosY = false;  // keep posY from the template
  float posX = 0.0f;          // start x of the plane
  float posY = 0.0f;          // flight height
  PlayManager* playManager = nullptr;
  float direction = 1.0f;     // the zone's x scale: the side the plane comes from
  bool isFire = false;
  engine::GameObject* bullet = nullptr;  // the plane

  static constexpr float kStartDistance = 20.0f;  // units from the zone

  void OnCreate() override;
  void OnTriggerContact(engine::Collider2D& other) override;
};

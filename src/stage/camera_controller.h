#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// On the main camera: keeps the cat in view with a look-ahead of kLookAhead units in its
// running direction, a dead zone and limited speeds. PlayManager switches it on at the
// stage set-up and off at the clear zoom; the dying cat switches it off too.
class CameraController : public engine::Component {
 public:
  float cameraSpeed = 0.0f;      // largest vertical step per frame, units (scene value)
  bool isCameraFollow = false;   // following is on
  engine::GameObject* player = nullptr;  // the cat, looked up by the name "Player"
  float followSmoothSpeed = 1.0f;        // blend per frame towards the wanted position
  engine::Vec3 followOffset{0.0f, 0.0f, -100.0f};  // its z keeps the camera in front

  static constexpr float kLookAhead = 3.0f;         // units ahead of the cat
  static constexpr float kDeadZoneX = 0.4f;         // units: closer than this locks on
  static constexpr float kCatchUpStepX = 0.2f;      // units per frame outside the zone
  static constexpr float kHeightAboveGround = 1.0f; // units above the last grounded y
  static constexpr float kVerticalFreeZone = 2.0f;  // units the cat may leave it by

  void OnFrame() override;
  void OnLateFrame() override;
};

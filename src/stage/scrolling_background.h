#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Transform;
}

// A background of identical tiles (its children, left to right): follows a fraction of
// the camera's horizontal motion and moves the tile that falls behind to the far side,
// so a few tiles cover a stage of any length. One tile moves per step at most.
class ScrollingBackground : public engine::Component {
 public:
  bool useScrolling = true;
  bool useParallax = true;
  float backgroundSize = 0.0f;  // width of one tile, units (scene value)
  float parallaxSpeed = 0.0f;   // 0: fixed in the world; 1: fixed on the screen
  float adjustPosY = 0.5f;      // units above the camera at start
  engine::Transform* cameraTransform = nullptr;
  std::vector<engine::Transform*> layers;  // the tiles, a ring from leftIndex to rightIndex
  float viewZone = 10.0f;       // units the camera may come to the outer tile's centre
  int32_t leftIndex = 0;
  int32_t rightIndex = 0;
  float lastCameraX = 0.0f;

  void ScrollLeft();
  void ScrollRight();

  void OnStart() override;
  void OnPhysicsStep() override;
};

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
//
// Vertically the layer copies `parallaxSpeedY` of the camera's rise above its start
// height, so distant layers sink slowly and near ones fall away as the cat climbs; below
// the start height it moves with the camera, so the bottom edge of a layer never comes
// into view. A sky with `parallaxSpeedY` 1 stays put on the screen.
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
  float parallaxSpeedY = 1.0f;  // share of the camera's rise copied: 0 fixed in the world
  float startCameraY = 0.0f;    // camera y when the layer started

  // The layer's height above the camera for a camera at `cameraY`.
  float OffsetYFor(float cameraY) const;

  void ScrollLeft();
  void ScrollRight();

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;

 private:
  void FollowHeight();
};

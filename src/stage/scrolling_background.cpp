/*
 * Keeps a background under the moving camera by shifting the parent object and recycling its outer
 * child tiles. The start step lines up the tiles, then notes the camera's position as the base for
 * later motion. Each physics step first applies the horizontal parallax and the height, then tests
 * the outer tiles against the camera and moves one at most. The late frame step sets only the
 * height.
 */
#include "stage/scrolling_background.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

ENGINE_REGISTER_COMPONENT(ScrollingBackground,
    Field("useScrolling", &ScrollingBackground::useScrolling),
    Field("useParallax", &ScrollingBackground::useParallax),
    Field("backgroundSize", &ScrollingBackground::backgroundSize),
    Field("parallaxSpeed", &ScrollingBackground::parallaxSpeed),
    Field("adjustPosY", &ScrollingBackground::adjustPosY),
    Field("viewZone", &ScrollingBackground::viewZone),
    Field("parallaxSpeedY", &ScrollingBackground::parallaxSpeedY));

void ScrollingBackground::OnStart() {
  if (engine::Camera* camera = engine::Camera::Main(scene())) cameraTransform = &camera->transform();

  layers.clear();
  for (const auto& child : gameObject().children()) {
    engine::Transform& tile = child->transform();
    tile.SetPosition({tile.position().x, 0.0f, 0.0f});
    layers.push_back(&tile);
  }
  leftIndex = 0;
  // With no children this is -1; the empty checks before each use keep it from indexing.
  rightIndex = static_cast<int32_t>(layers.size()) - 1;

  if (cameraTransform == nullptr) return;
  const engine::Vec3 cam = cameraTransform->position();
  // The first physics step measures from here, so it adds only the camera's motion since the
  // start.
  lastCameraX = cam.x;
  startCameraY = cam.y;
  transform().SetPosition({cam.x, cam.y + adjustPosY, cam.z});
}

float ScrollingBackground::OffsetYFor(float cameraY) const {
  const float rise = std::max(0.0f, cameraY - startCameraY);
  // With adjustPosY 0.5, parallaxSpeedY 0.25 and a rise of 8, the offset is 0.5 - 6 = -5.5: the
  // layer itself has climbed 2, a quarter of the rise.
  return adjustPosY - rise * (1.0f - parallaxSpeedY);
}

void ScrollingBackground::FollowHeight() {
  const float camY = cameraTransform->position().y;
  const engine::Vec3 at = transform().position();
  // Worked out afresh from the camera and never accumulated, so calling it from both steps adds no
  // drift.
  transform().SetPosition({at.x, camY + OffsetYFor(camY), at.z});
}

void ScrollingBackground::OnLateFrame() {
  // The camera moves up and down every frame, physics steps come at their own rate: the
  // height is set again after the camera's move so a sky that stays on the screen does
  // not shake.
  if (cameraTransform != nullptr && useParallax) FollowHeight();
}

void ScrollingBackground::OnPhysicsStep() {
  if (cameraTransform == nullptr) return;
  const float camX = cameraTransform->position().x;
  if (useParallax) {
    transform().Translate({(camX - lastCameraX) * parallaxSpeed, 0.0f, 0.0f});
    FollowHeight();
  }
  // Kept up to date even with parallax off, so switching it on later causes no jump.
  lastCameraX = camX;

  if (!useScrolling || layers.empty()) return;
  if (camX < layers[static_cast<size_t>(leftIndex)]->position().x + viewZone) {
    ScrollLeft();
  } else if (camX > layers[static_cast<size_t>(rightIndex)]->position().x - viewZone) {
    ScrollRight();
  }
}

void ScrollingBackground::ScrollLeft() {
  if (layers.empty()) return;
  engine::Transform* right = layers[static_cast<size_t>(rightIndex)];
  const float leftX = layers[static_cast<size_t>(leftIndex)]->position().x;
  right->SetPosition({leftX - backgroundSize, right->position().y, 0.0f});
  // Tiles 0, 1, 2 become the order 2, 0, 1: the moved tile is the new left end and its former
  // neighbour the new right end.
  leftIndex = rightIndex;
  --rightIndex;
  if (rightIndex < 0) rightIndex = static_cast<int32_t>(layers.size()) - 1;
}

void ScrollingBackground::ScrollRight() {
  if (layers.empty()) return;
  engine::Transform* left = layers[static_cast<size_t>(leftIndex)];
  const engine::Vec3 rightPos = layers[static_cast<size_t>(rightIndex)]->position();
  left->SetPosition({rightPos.x + backgroundSize, rightPos.y, 0.0f});
  rightIndex = leftIndex;
  ++leftIndex;
  if (leftIndex >= static_cast<int32_t>(layers.size())) leftIndex = 0;
}

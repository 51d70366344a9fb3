#include "stage/camera_controller.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "stage/player.h"

ENGINE_REGISTER_COMPONENT(CameraController,
    Field("cameraSpeed", &CameraController::cameraSpeed),
    Field("isCameraFollow", &CameraController::isCameraFollow),
    Field("player", &CameraController::player),
    Field("followSmoothSpeed", &CameraController::followSmoothSpeed),
    Field("followOffset", &CameraController::followOffset));

void CameraController::OnFrame() {
  // The cat may be created after the camera.
  if (player == nullptr) player = scene().Find("Player");
}

void CameraController::OnLateFrame() {
  if (!isCameraFollow || player == nullptr) return;
  const auto* cat = player->GetComponent<Player>();
  const engine::Vec3 catPos = player->transform().position();
  // The rules below work on the followed point; the offset is only added on the way out
  // (compared with the offset camera, a steady offset would read as a gap to close).
  const engine::Vec3 camPos = transform().position() - followOffset;

  // Horizontal: aim ahead of the cat (its x scale is its facing sign), close large gaps
  // at a fixed pace and lock on inside the dead zone.
  const float targetX = catPos.x - kLookAhead * player->transform().lossyScale().x;
  const float dx = targetX - camPos.x;
  float newX = targetX;
  if (dx > kDeadZoneX) {
    newX = camPos.x + kCatchUpStepX;
  } else if (dx < -kDeadZoneX) {
    newX = camPos.x - kCatchUpStepX;
  }

  // Vertical: stay on the last ground height unless the cat leaves it by a lot.
  float targetY = (cat != nullptr ? cat->cameraPositionY : catPos.y) + kHeightAboveGround;
  if (std::fabs(catPos.y - targetY) > kVerticalFreeZone) targetY = catPos.y;
  const float dy = targetY - camPos.y;
  float newY = targetY;
  if (dy > cameraSpeed) {
    newY = camPos.y + cameraSpeed;
  } else if (dy < -cameraSpeed) {
    newY = camPos.y - cameraSpeed;
  }

  const engine::Vec3 wanted = engine::Vec3{newX, newY, 0.0f} + followOffset;
  transform().SetPosition(engine::Lerp(camPos + followOffset, wanted, followSmoothSpeed));
}

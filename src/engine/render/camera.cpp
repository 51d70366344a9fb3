/*
 * Maps between world space and screen pixels through the world rectangle the camera sees. Both
 * conversions go through ViewRect, so they undo each other for a viewport with positive sides. The
 * overloads without a viewport take the scene's screen size, and Main picks the camera to use.
 */
#include "engine/render/camera.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Guards the projection against a zero or negative size from bad content.
constexpr float kMinOrthographicSize = 1e-4f;
}  // namespace

Rect Camera::ViewRect(Vec2 viewport) const {
  const float halfH = orthographicSize > kMinOrthographicSize ? orthographicSize : kMinOrthographicSize;
  // A viewport without height falls back to a square view instead of dividing by zero.
  const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
  const float halfW = halfH * aspect;
  const Vec3 c = transform().position();
  return {c.x - halfW, c.y - halfH, 2.0f * halfW, 2.0f * halfH};
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 viewport) const {
  // Size 5 and an 800 by 400 viewport give a view 20 by 10 units; a point 5 units right of the
  // camera lands at (15 / 20) * 800 = 600.
  const Rect view = ViewRect(viewport);
  const float camZ = transform().position().z;
  return {(world.x - view.x) / view.width * viewport.x, (world.y - view.y) / view.height * viewport.y,
          world.z - camZ};
}

Vec3 Camera::ScreenToWorld(Vec3 screen, Vec2 viewport) const {
  const Rect view = ViewRect(viewport);
  const float camZ = transform().position().z;
  const float sx = viewport.x > 0.0f ? screen.x / viewport.x : 0.0f;
  const float sy = viewport.y > 0.0f ? screen.y / viewport.y : 0.0f;
  return {view.x + sx * view.width, view.y + sy * view.height, camZ + screen.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const { return WorldToScreen(world, scene().screenSize()); }
Vec3 Camera::ScreenToWorld(Vec3 screen) const { return ScreenToWorld(screen, scene().screenSize()); }

Camera* Camera::Main(const Scene& scene) {
  // A tagged object without an enabled camera is passed over, so the second loop can still find
  // one.
  for (GameObject* g : scene.FindObjectsWithTag("MainCamera")) {
    if (auto* cam = g->GetComponent<Camera>(); cam != nullptr && cam->enabled()) return cam;
  }
  for (GameObject* g : scene.AllObjects()) {
    if (auto* cam = g->GetComponent<Camera>(); cam != nullptr && cam->enabled()) return cam;
  }
  return nullptr;
}

ENGINE_REGISTER_COMPONENT(Camera, Field("orthographicSize", &Camera::orthographicSize),
                          Field("backgroundColor", &Camera::backgroundColor));

}  // namespace engine

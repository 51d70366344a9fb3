#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Scene;

// An orthographic 2D camera looking down -z from its Transform's position (its rotation
// and scale are ignored for projection). Screen space: pixels, origin at the bottom
// left, y up; the returned z is the world point's distance in front of the camera
// (world z - camera z).
class Camera : public Component {
 public:
  // Half the view height in world units, > 0. The view width follows the aspect ratio.
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // viewport: screen size in pixels (both > 0).
  Vec3 WorldToScreen(Vec3 world, Vec2 viewport) const;
  Vec3 ScreenToWorld(Vec3 screen, Vec2 viewport) const;
  // With the engine's screen size.
  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;
  // The visible world rectangle.
  Rect ViewRect(Vec2 viewport) const;

  // The camera of the active object tagged "MainCamera", else the first active camera;
  // null when the scene has none.
  static Camera* Main(const Scene& scene);
};

}  // namespace engine

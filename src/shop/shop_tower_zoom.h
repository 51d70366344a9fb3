#pragma once

namespace engine {
class Transform;
}

// The zoom of the shop's cat tower toward 2x while a drawn cat is shown, and back to
// 1x afterwards. One runs at a time; the cat draw waits while either runs.
class ShopTowerZoom {
 public:
  // Time constant of the zoom toward 2x, s (the zoom back takes twice as long).
  static constexpr float ScaleDuration = 2.0f;
  static constexpr float kZoomInScale = 2.0f;
  static constexpr float kZoomOutScale = 1.0f;

  bool isCameraScaleStart = false;  // the zoom toward 2x runs
  bool isCameraScaleEnd = false;    // the zoom back to 1x runs
  float scaleLerp = 0.0f;           // the running zoom's factor, 0..; 0 when none runs

 protected:
  // One physics step of `dt` seconds of the running zoom on the tower's scale.
  void StepZoom(engine::Transform& tower, float dt);
};

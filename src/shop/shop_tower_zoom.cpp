#include "shop/shop_tower_zoom.h"

#include "engine/core/math.h"
#include "engine/core/transform.h"

void ShopTowerZoom::StepZoom(engine::Transform& tower, float dt) {
  // 1. Toward 2x: each step moves from the current scale by the growing factor, so the
  // zoom eases out and ends when the factor reaches 1.
  if (isCameraScaleStart) {
    scaleLerp += dt / ScaleDuration;
    const engine::Vec3 target{kZoomInScale, kZoomInScale, 1.0f};
    tower.SetLocalScale(engine::Lerp(tower.localScale(), target, scaleLerp));
    if (tower.localScale().x >= kZoomInScale) {
      tower.SetLocalScale(target);
      scaleLerp = 0.0f;
      isCameraScaleStart = false;
    }
  }
  // 2. Back to 1x at half the rate.
  if (isCameraScaleEnd) {
    scaleLerp += dt / ScaleDuration * 0.5f;
    const engine::Vec3 target{kZoomOutScale, kZoomOutScale, 1.0f};
    tower.SetLocalScale(engine::Lerp(tower.localScale(), target, scaleLerp));
    if (tower.localScale().x <= kZoomOutScale) {
      tower.SetLocalScale(target);
      scaleLerp = 0.0f;
      isCameraScaleEnd = false;
    }
  }
}

#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace engine::test {

// A 1280 x 720 view: 480 x 270 canvas units, 8/3 pixels per unit.
inline constexpr Vec2 kView{1280.0f, 720.0f};
inline constexpr float kPixelsPerUnit = 1280.0f / 480.0f;

inline GameObject& MakeCanvas(Scene& scene, const std::string& name = "Canvas") {
  GameObject& canvas = scene.CreateObject(name);
  canvas.AddRectTransform();
  canvas.AddComponent<Canvas>();
  return canvas;
}

// A UI child with centred anchors and pivot, at `position` with `size` (canvas units).
inline GameObject& MakeRect(Scene& scene, GameObject& parent, const std::string& name, Vec2 position, Vec2 size) {
  GameObject& g = scene.CreateObject(name, &parent);
  RectTransform& r = g.AddRectTransform();
  r.SetAnchoredPosition(position);
  r.SetSizeDelta(size);
  return g;
}

inline Image& AddImage(GameObject& g, bool raycastTarget = true) {
  auto* image = g.AddComponent<Image>();
  image->raycastTarget = raycastTarget;
  return *image;
}

// Canvas units (origin at the canvas centre, y up) to view pixels with y down, as
// pointer events carry them.
inline Vec2 ViewPoint(Vec2 canvasUnits) {
  return {kView.x * 0.5f + canvasUnits.x * kPixelsPerUnit, kView.y * 0.5f - canvasUnits.y * kPixelsPerUnit};
}

}  // namespace engine::test

#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Graphic;
class Scene;

// The scene's UI graphics in draw order: root canvases by sortingOrder (ties in scene
// order), inside a canvas depth-first with parents before children. Hit tests walk it
// backwards, so what is drawn on top is hit first.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  float alpha = 1.0f;        // product of the canvas groups above
  bool raycastable = true;   // no canvas group above blocks raycasts
  bool interactable = true;  // no canvas group above is non-interactable
  bool clipped = false;      // under a RectMask2D
  Rect clip;                 // screen pixels, y up (when clipped)
};

class UiDrawList {
 public:
  // Lays the canvases out for `viewPixels` and collects the active, enabled graphics.
  // Cost: O(UI objects); the vector is reused.
  void Build(Scene& scene, Vec2 viewPixels);
  const std::vector<UiDrawItem>& items() const { return items_; }

  // The topmost raycast-target graphic at a screen point (y up) that the player can see
  // (Graphic::IsPointerVisible), or null.
  const UiDrawItem* Raycast(Vec2 screen) const;

 private:
  std::vector<UiDrawItem> items_;
};

}  // namespace engine

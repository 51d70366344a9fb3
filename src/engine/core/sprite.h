#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

// A drawable region of a texture. Immutable once loaded; shared through SpritePtr.
struct Sprite {
  std::string name;         // file stem, or "<stem>_<i>" for frame i of a sheet
  std::string texturePath;  // resource path of the texture, without ".svg"
  Rect pixelRect;           // region in texture pixels, origin at the top left
  Vec2 pivot{0.5f, 0.5f};   // 0..1 of the rect from its bottom left; the transform sits here
  float pixelsPerUnit = 100.0f;  // texture pixels per world unit, > 0
  // 9-slice border in pixels: left, bottom, right, top (all 0 = no slicing).
  float borderLeft = 0.0f, borderBottom = 0.0f, borderRight = 0.0f, borderTop = 0.0f;
  int frameIndex = -1;      // index in its sheet, -1 for a single sprite

  // Size in world units.
  Vec2 worldSize() const { return {pixelRect.width / pixelsPerUnit, pixelRect.height / pixelsPerUnit}; }
  bool hasBorder() const {
    return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0;
  }
};
using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine

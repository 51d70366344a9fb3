#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Resources;
class Scene;
class SpriteRenderer;
class TextureCache;
class TilemapRenderer;

// Draws the world: sprite renderers and tile maps of the active objects, sorted by
// sorting layer ("Background", "Default", "Player", "Effect", "Foreground") then by
// order (ties keep scene order), through the main camera.
//   - colour × material colour, with alpha;
//   - mirroring by flipX/flipY or by negative scale; z rotation;
//   - "_Hide_Value": 0.7 (and above) fully shown, -1 (and below) invisible, linear in
//     between: alpha × (value + 1) / 1.7 — a fade that reads as the cat dissolving;
//   - "_Sprite_Sheet" swaps are drawn through SpriteRenderer::DisplayedSprite;
//   - objects under a Rigidbody2D are drawn at the body's pose interpolated between
//     its last two physics steps, so motion is smooth at any frame rate.
// Cost: O(objects) to collect and sort each frame, one geometry call per visible sprite.
class WorldRenderer {
 public:
  // Renders into `viewport` (drawable pixels) of the renderer's current target.
  void Draw(SDL_Renderer* renderer, const SDL_Rect& viewport, Scene& scene, Resources& resources,
            TextureCache& textures, float interpolation);

  // Alpha factor of a "_Hide_Value" (see above), 0..1.
  static float HideAlpha(float hideValue);
  // The sprites drawn by the last Draw (for tests and benches).
  int lastDrawnCount() const { return drawn_; }

 private:
  struct Item {
    int layer = 0;
    int order = 0;
    int sequence = 0;
    SpriteRenderer* sprite = nullptr;
    TilemapRenderer* tilemap = nullptr;
  };
  std::vector<Item> items_;
  int drawn_ = 0;
};

}  // namespace engine

#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "engine/render/chunk_cache.h"
#include "engine/render/cover_mask.h"
#include "engine/render/sprite_draw.h"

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
// Cost: O(objects) to collect each frame; sprites off the screen are dropped before any
// texture lookup or sorting. With a ChunkCache, large upright whole-file sprites and tile
// maps are copied from pre-composed cells (1:1, opaque cells without blending), and the
// frame's copies are listed first so cells that opaque cells in front hide are dropped;
// everything else is one copy per visible sprite.
class WorldRenderer {
 public:
  // Renders into `viewport` (drawable pixels) of the renderer's current target.
  // With `chunks`, large upright whole-file sprites (background tiles) and tile maps are
  // drawn from pictures pre-composed at their drawn size (ChunkCache). With `background`
  // the viewport is filled with it first, unless the frame's opaque cells cover all of
  // it (a stage's sky does: the fill would be a whole screen written for nothing).
  void Draw(SDL_Renderer* renderer, const SDL_Rect& viewport, Scene& scene, Resources& resources,
            TextureCache& textures, float interpolation, ChunkCache* chunks = nullptr,
            const SDL_Color* background = nullptr);
  // Tiles per side of a tile-map block composed as one picture.
  static constexpr int kTilesPerBlock = 8;

  // Alpha factor of a "_Hide_Value" (see above), 0..1.
  static float HideAlpha(float hideValue);
  // The sprites drawn by the last Draw (for tests and benches).
  int lastDrawnCount() const { return drawn_; }
  // Cells the last Draw dropped because opaque cells in front hid them.
  int lastHiddenCount() const { return hidden_; }
  // Whether the last Draw left out the background fill, its opaque cells covering all.
  bool lastFillSkipped() const { return fillSkipped_; }

 private:
  struct Item {
    int layer = 0;
    int order = 0;
    int sequence = 0;
    SpriteRenderer* sprite = nullptr;
    TilemapRenderer* tilemap = nullptr;
    Affine2 model;     // local -> world, at the interpolated body pose
    SpritePtr shown;   // sprites: what is drawn
    Rect local;        // sprites: the quad in local units
  };
  std::vector<Item> items_;
  // The frame's copies in drawing order, so cells hidden behind opaque cells in front
  // can be dropped before any pixel is drawn.
  struct Op {
    bool isCell = false;
    bool hidden = false;
    ChunkCache::CellDraw cell;  // isCell
    SpriteDraw::Source source;  // otherwise: a quad
    Affine2 toScreen;
    Rect local;
    SDL_Color color{255, 255, 255, 255};
    bool flipX = false;
    bool flipY = false;
    bool tiled = false;  // a tile-map cell (SpriteDraw::Quad)
  };
  void HideCovered(const SDL_Rect& viewport);
  std::vector<Op> ops_;
  std::vector<ChunkCache::CellDraw> cells_;
  CoverMask covered_;
  int drawn_ = 0;
  int hidden_ = 0;
  bool fillSkipped_ = false;
};

}  // namespace engine

#pragma once

#include <SDL.h>

#include "engine/core/math.h"
#include "engine/core/sprite.h"

namespace engine {

class Resources;
class TextureCache;

// Drawing primitives shared by the world renderer and the UI: textured quads through
// SDL_RenderGeometry, so rotation, mirroring, tint and alpha all go one way. SDL's
// software renderer turns axis-aligned quads back into plain copies, so the common case
// stays fast there.
//
// `toScreen` maps the quad's local units to SDL drawing pixels (origin top left, y
// down); `local` is the quad in local units (y up).
class SpriteDraw {
 public:
  struct Source {
    SDL_Texture* texture = nullptr;
    SDL_FRect rect{};           // region in texture pixels
    float pixelsPerSourceUnit = 1.0f;  // texture pixels per sprite pixel
    bool opaque = false;        // the whole texture is opaque: unrotated, unfaded copies skip blending
    bool standIn = false;       // another size than asked for, until the right one is made
  };

  // The texture of a sprite rasterised for `screenPixelsPerSpritePixel` (how many
  // screen pixels one sprite pixel covers). Null texture when the file is missing.
  // `alone`: a sprite that is a small part of a large sheet may get a raster of its own
  // (for pictures drawn once, not for tiles or frames that change every moment).
  static Source Resolve(TextureCache& textures, Resources& resources, const Sprite& sprite,
                        float screenPixelsPerSpritePixel, bool alone = false);

  // `tiled`: the quad meets others edge to edge (tile-map cells), so an upright copy
  // covers the pixels between its rounded edges, instead of a rounded position and size
  // (snapped to the texture's own when within a pixel), which can leave a pixel between
  // two neighbours.
  static void Quad(SDL_Renderer* renderer, const Source& source, const Affine2& toScreen,
                   const Rect& local, SDL_Color color, bool flipX = false, bool flipY = false, bool tiled = false);
  // Nine-slice: the corners keep their size, edges stretch along, the centre both ways.
  // `border` (left, bottom, right, top) is in local units; borders wider than the quad
  // shrink in proportion.
  static void Sliced(SDL_Renderer* renderer, const Source& source, const Affine2& toScreen,
                     const Rect& local, const float border[4], const float sourceBorder[4],
                     SDL_Color color);
  // An untextured quad.
  static void Solid(SDL_Renderer* renderer, const Affine2& toScreen, const Rect& local, SDL_Color color);
  // The same, for a see-through colour: in a window (XRGB8888) as copies of a tile of
  // the colour kept under `owner` in `textures`, blended with a constant alpha. The
  // software renderer blends a fill a pixel at a time, seven times slower: a dimmed
  // full screen behind a panel took 7 ms a frame.
  static void Solid(SDL_Renderer* renderer, TextureCache& textures, const void* owner, const Affine2& toScreen,
                    const Rect& local, SDL_Color color);

  static SDL_Color ToSdl(const Color& color, float alphaScale = 1.0f);
  // Blending only where it shows: an opaque texture copied upright at full alpha
  // replaces the pixels under it, which the software renderer does many times faster.
  static void SetBlend(const Source& source, bool upright, Uint8 alpha);
};

}  // namespace engine

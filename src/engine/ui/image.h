#pragma once

#include <SDL.h>

#include "engine/core/sprite.h"
#include "engine/render/sprite_draw.h"
#include "engine/ui/graphic.h"

namespace engine {

// Draws a sprite stretched over its rectangle, tinted by `color`. Without a sprite it
// fills the rectangle with the colour (plain panels, dimming and blocking layers).
// Sliced: a nine-slice sprite keeps its border at its own size (border pixels ×
// kReferencePixelsPerUnit / sprite.pixelsPerUnit canvas units) and stretches the rest.
class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced };
  // Canvas units per sprite pixel of a sprite with 100 pixels per unit.
  static constexpr float kReferencePixelsPerUnit = 100.0f;

  SpritePtr sprite;
  // When set, drawn instead of `sprite` (buttons swap looks this way).
  SpritePtr overrideSprite;
  Type type = Type::Simple;
  // Keeps the sprite's aspect inside the rect (centred) for Simple images.
  bool preserveAspect = false;
  // Keeps the sprite's aspect and covers the whole rect (Simple images): the picture is
  // scaled until both sides reach the rect and the overflow is cut off, the rect's pivot
  // staying on the same point of the picture. Full-screen backgrounds use it, so no
  // window shape stretches them.
  bool coverAspect = false;

  const SpritePtr& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // Upright images that are sliced or stretched out of their aspect are baked once into
  // a texture of their drawn size (kept by the TextureCache), so a frame draws them as
  // one unscaled copy.
  void Draw(UiDrawContext& context) override;

 private:
  bool DrawBaked(UiDrawContext& context, const Sprite& shown, const Affine2& toScreen, const Rect& local,
                 SDL_Color tint, float ppu);
  static SDL_Texture* Bake(UiDrawContext& context, const Sprite& shown, SpriteDraw::Source source,
                           const Rect& local, int w, int h, bool sliced, float unitsPerPixel);
  // The source's pieces (stretched or nine-sliced) into w x h pixels of the current target.
  static void DrawPieces(SDL_Renderer* r, const Sprite& shown, SpriteDraw::Source source, const Rect& local, int w,
                         int h, bool sliced, float unitsPerPixel);
  // A large picture from the chunk cache's cells; false when it cannot be drawn so yet.
  bool DrawAsCells(UiDrawContext& context, const Sprite& shown, const Rect& local, const SDL_Rect& dst, uint64_t key,
                   SDL_Color tint, bool sliced, float unitsPerPixel, float rasterScale);
  bool bakedFromStandIn_ = false;  // the baked picture came from another size's raster: made again
};

}  // namespace engine

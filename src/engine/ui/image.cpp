/*
 * Draws a UI sprite or a plain colour over the object's rectangle, trying the cheapest way first.
 * Draw fills a missing or one-coloured sprite as a solid, then offers the rest to DrawBaked, which
 * uses chunk cells for large pictures or one cached texture of the drawn size. When DrawBaked
 * returns false, Draw copies or slices the sprite straight to the screen. Cells and baked textures
 * are both filled by DrawPieces in white, and the tint is applied when they are copied, so a
 * colour change or fade needs no new bake.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/component_registry.h"
#include "engine/render/chunk_cache.h"
#include "engine/render/opaque_texture.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// The quoted names are separate from the member names: "imageType" sets the member type.
ENGINE_REGISTER_COMPONENT(Image, Field("sprite", &Image::sprite), Field("overrideSprite", &Image::overrideSprite),
                          Field("color", &Image::color), Field("raycastTarget", &Image::raycastTarget),
                          Field("hitArea", &Image::hitArea),
                          Field("imageType", &Image::type,
                                EnumNames<Image::Type>{{"Simple", Image::Type::Simple},
                                                       {"Sliced", Image::Type::Sliced}}),
                          Field("preserveAspect", &Image::preserveAspect),
                          Field("coverAspect", &Image::coverAspect));

namespace {

// One step of the bake key's hash. The multiplication after each xor makes the order of the values
// count; overflow simply wraps, as the type is unsigned.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

}  // namespace

// True means the image is dealt with for this frame, even if nothing could be drawn yet; false
// tells Draw to draw it directly.
bool Image::DrawBaked(UiDrawContext& context, const Sprite& shown, const Affine2& toScreen, const Rect& local,
                      SDL_Color tint, float ppu) {
  constexpr int kMaxBakedSide = 4096;  // pixels
  // The copy is made into an upright rectangle, so a rotated or skewed image is left to the direct
  // path. The tolerance absorbs float noise: 1e-4 over 1000 units moves a point by 0.1 pixel.
  if (std::fabs(toScreen.b) > 1e-4f || std::fabs(toScreen.c) > 1e-4f) return false;
  Vec2 p0 = toScreen.Apply(local.min());
  Vec2 p1 = toScreen.Apply(local.max());
  // The edges are rounded, not the size, so images sharing an edge meet without a gap: edges at
  // 10.4 and 20.6 give x0 = 10 and w = 21 - 10 = 11.
  int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
  int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
  int w = static_cast<int>(std::lround(std::max(p0.x, p1.x))) - x0;
  int h = static_cast<int>(std::lround(std::max(p0.y, p1.y))) - y0;
  if (w <= 0 || h <= 0 || w > kMaxBakedSide || h > kMaxBakedSide) return false;
  bool sliced = type == Type::Sliced && shown.hasBorder();
  float unitsPerPixel = sliced ? kReferencePixelsPerUnit / shown.pixelsPerUnit : 1.0f;
  // Screen pixels per sprite pixel, which selects the raster to ask for. A sliced sprite of 200
  // pixels per unit has 0.5 canvas units per pixel, so at ppu 2 the scale is 1; a simple one is
  // measured by its stretched width.
  float rasterScale = sliced ? ppu * unitsPerPixel : static_cast<float>(w) / shown.pixelRect.width;
  // The picture's identity, not its source raster's: once baked from the right raster,
  // the raster is not needed again (and may go when memory is short).
  uint64_t key = 0xcbf29ce484222325ull;
  // The sprite counts by its address. Width and height take separate halves of one value, so
  // 100x50 and 50x100 get different keys. The tint is left out because it is applied at copy time.
  key = Mix(key, reinterpret_cast<uintptr_t>(&shown));
  key = Mix(key, static_cast<uint64_t>(w) << 32 | static_cast<uint64_t>(h));
  key = Mix(key, sliced ? 1 : 2);
  SDL_Rect dst{x0, y0, w, h};
  int flip = SDL_FLIP_NONE;
  // SDL's y runs down, so the local top normally lands at the smaller y; p1.y above p0.y means the
  // object is mirrored vertically.
  if (p1.x < p0.x) flip |= SDL_FLIP_HORIZONTAL;
  if (p1.y > p0.y) flip |= SDL_FLIP_VERTICAL;
  // DrawAsCells takes no flip, so mirrored images stay with the baked texture. If it returns
  // false, the code below still draws the picture.
  if (context.chunks != nullptr && flip == SDL_FLIP_NONE && ChunkCache::Suits(w, h) &&
      DrawAsCells(context, shown, local, dst, key, tint, sliced, unitsPerPixel, rasterScale)) {
    return true;
  }
  SDL_Texture* baked = context.textures->FindBaked(this, key);
  if (baked == nullptr || bakedFromStandIn_) {
    auto source = SpriteDraw::Resolve(*context.textures, *context.resources, shown, rasterScale, true);
    // No raster at all yet: returning true skips this frame, as the direct path would ask for the
    // same sprite.
    if (source.texture == nullptr) return true;
    if (!sliced && std::fabs(source.rect.w - static_cast<float>(w)) <= 1.0f &&
        std::fabs(source.rect.h - static_cast<float>(h)) <= 1.0f) {
      return false;  // already its own size: a plain copy is as fast
    }
    if (baked == nullptr || !source.standIn) {
      baked = Bake(context, shown, source, local, w, h, sliced, unitsPerPixel);
      if (baked == nullptr) return false;
      context.textures->StoreBaked(this, key, baked);
      bakedFromStandIn_ = source.standIn;
      if (!source.standIn) context.textures->Release(source.texture);
    }
  }
  // Starts as the format with alpha, so a failed query leads to blending, which suits either kind
  // of picture.
  Uint32 bakedFormat = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(baked, &bakedFormat, nullptr, nullptr, nullptr);
  const bool opaque = bakedFormat != SDL_PIXELFORMAT_ARGB8888;
  // Even an opaque picture has to be blended when the tint fades it.
  SDL_SetTextureBlendMode(baked, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(baked, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(baked, tint.a);
  SDL_RenderCopyEx(context.renderer, baked, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

// Expects the render target to be set already, by Bake or by the chunk cache. The source comes by
// value, so changing its opaque flag stays local.
void Image::DrawPieces(SDL_Renderer* r, const Sprite& shown, SpriteDraw::Source source, const Rect& local, int w,
                       int h, bool sliced, float unitsPerPixel) {
  // Copied as they are (alpha included) instead of blended onto nothing.
  SDL_BlendMode sourceBlend = SDL_BLENDMODE_BLEND;
  // The blend mode belongs to the shared source texture, so it is saved here and put back at the
  // end for its other users.
  SDL_GetTextureBlendMode(source.texture, &sourceBlend);
  source.opaque = true;  // SpriteDraw then copies without blending
  float sx = static_cast<float>(w) / local.width;
  float sy = static_cast<float>(h) / local.height;
  // Maps the rectangle to 0..w and 0..h with y turned over. With local.y = -50, height 100 and h =
  // 200, sy is 2: the top, y = 50, goes to 0 and the bottom to 200.
  Affine2 toBaked{sx, 0.0f, 0.0f, -sy, -local.x * sx, (local.y + local.height) * sy};
  SDL_Color white{255, 255, 255, 255};
  if (sliced) {
    float border[4] = {shown.borderLeft * unitsPerPixel, shown.borderBottom * unitsPerPixel,
                       shown.borderRight * unitsPerPixel, shown.borderTop * unitsPerPixel};
    float sourceBorder[4] = {shown.borderLeft, shown.borderBottom, shown.borderRight, shown.borderTop};
    SpriteDraw::Sliced(r, source, toBaked, local, border, sourceBorder, white);
  } else {
    SpriteDraw::Quad(r, source, toBaked, local, white);
  }
  SDL_SetTextureBlendMode(source.texture, sourceBlend);
}

// Returns a new texture that the caller must store or destroy, or null when it cannot be created.
// The previous render target is restored, while the draw blend mode is left at BLEND.
SDL_Texture* Image::Bake(UiDrawContext& context, const Sprite& shown, SpriteDraw::Source source, const Rect& local,
                         int w, int h, bool sliced, float unitsPerPixel) {
  SDL_Renderer* r = context.renderer;
  // An opaque picture stays opaque stretched or sliced: baked in the window's format
  // (see OpaqueTextureFormat), it is then copied, not blended a pixel at a time.
  const Uint32 format = source.opaque ? OpaqueTextureFormat(r) : Uint32{SDL_PIXELFORMAT_ARGB8888};
  SDL_Texture* baked = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (baked == nullptr) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, baked);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  // A new target's contents are undefined, so it is cleared to transparent before the pieces go
  // in.
  SDL_RenderClear(r);
  DrawPieces(r, shown, source, local, w, h, sliced, unitsPerPixel);
  SDL_SetRenderTarget(r, previous);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return baked;
}

bool Image::DrawAsCells(UiDrawContext& context, const Sprite& shown, const Rect& local, const SDL_Rect& dst,
                        uint64_t key, SDL_Color tint, bool sliced, float unitsPerPixel, float rasterScale) {
  // Large pictures (a room's wall, a full-screen frame) as cells: the empty ones are
  // skipped and the opaque ones copied, where one baked texture is blended whole.
  SDL_Rect clip{0, 0, 0, 0};
  SDL_RenderGetClipRect(context.renderer, &clip);
  // SDL reports an empty clip when clipping is off; the whole viewport then counts as visible. Its
  // origin is 0,0 because clip coordinates are relative to the viewport.
  if (SDL_RectEmpty(&clip)) {
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(context.renderer, &viewport);
    clip = SDL_Rect{0, 0, viewport.w, viewport.h};
  }
  auto none = [](SDL_Renderer*) {};
  // Already composed under this key: the source is not resolved, so a released raster is not
  // loaded again, and the compose callback has nothing to do.
  if (context.chunks->HasComposed(this, 0, key, dst.w, dst.h)) {
    return context.chunks->DrawComposed(context.renderer, this, 0, key, dst, tint, clip, none);
  }
  // Composed once from the right raster, which is then not needed again; from another
  // size's stand-in, the baked copy serves until the right one is ready.
  auto source = SpriteDraw::Resolve(*context.textures, *context.resources, shown, rasterScale, true);
  if (source.texture == nullptr || source.standIn) return false;
  const bool drawn = context.chunks->DrawComposed(context.renderer, this, 0, key, dst, tint, clip, [&](SDL_Renderer* r) {
    DrawPieces(r, shown, source, local, dst.w, dst.h, sliced, unitsPerPixel);
  });
  // Kept when drawing failed, because DrawBaked then resolves the same raster for its own bake.
  if (drawn) context.textures->Release(source.texture);
  return drawn;
}

void Image::Draw(UiDrawContext& context) {
  Rect local = UiLayout::LocalRect(gameObject());
  if (local.width <= 0 || local.height <= 0) return;
  SDL_Color tint = SpriteDraw::ToSdl(color, context.alpha);
  if (tint.a == 0) return;
  // The y flip makes the determinant negative, hence the absolute value below; its root turns an
  // area factor into a length factor, so a uniform scale of 2 gives 4 and then 2.
  Affine2 toScreen = context.ScreenToSdl() * transform().LocalToWorld();
  // Screen pixels per canvas unit, whatever the canvas scale and the object's own scale.
  float ppu = std::sqrt(std::fabs(toScreen.Determinant()));
  const SpritePtr& shown = activeSprite();
  if (!shown) {
    if (context.textures != nullptr) {
      SpriteDraw::Solid(context.renderer, *context.textures, this, toScreen, local, tint);
    } else {
      SpriteDraw::Solid(context.renderer, toScreen, local, tint);
    }
    return;
  }
  // Enlarges local itself, so each path below draws the covering rectangle. A 200x100 sprite in a
  // 100x100 rect has aspect 2: the width becomes 200 and, with pivot 0.5, x moves left by 50.
  if (coverAspect && type == Type::Simple && shown->pixelRect.width > 0 && shown->pixelRect.height > 0 &&
      local.width > 0 && local.height > 0) {
    float aspect = shown->pixelRect.width / shown->pixelRect.height;
    Vec2 pivot = gameObject().rect() != nullptr ? gameObject().rect()->pivot() : Vec2{0.5f, 0.5f};
    if (local.width / local.height > aspect) {
      float h = local.width / aspect;
      local = {local.x, local.y - (h - local.height) * pivot.y, local.width, h};
    } else {
      float w = local.height * aspect;
      local = {local.x - (w - local.width) * pivot.x, local.y, w, local.height};
    }
  }
  // The fill covers all of local, so an image that must keep its aspect inside the rect does not
  // take this path.
  if (!preserveAspect && context.textures != nullptr) {
    // One colour all over (a dimming panel): a fill of it, not a stretched picture.
    if (const SDL_Color* one = context.textures->UniformColor(*context.resources, shown->texturePath)) {
      // Multiplies two 0..255 channels with rounding: 255 times 128 stays 128, and 128 times 128
      // gives 64.
      auto times = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
      const SDL_Color fill{times(one->r, tint.r), times(one->g, tint.g), times(one->b, tint.b), times(one->a, tint.a)};
      if (fill.a != 0) SpriteDraw::Solid(context.renderer, *context.textures, this, toScreen, local, fill);
      return;
    }
  }
  if (!preserveAspect && DrawBaked(context, *shown, toScreen, local, tint, ppu)) return;
  if (type == Type::Sliced && shown->hasBorder()) {
    // Borders are needed in canvas units for the target and in sprite pixels for the source: 12
    // pixels at 200 per unit are 6 canvas units.
    float unitsPerPixel = kReferencePixelsPerUnit / shown->pixelsPerUnit;
    auto source = SpriteDraw::Resolve(*context.textures, *context.resources, *shown, ppu * unitsPerPixel, true);
    float border[4] = {shown->borderLeft * unitsPerPixel, shown->borderBottom * unitsPerPixel,
                       shown->borderRight * unitsPerPixel, shown->borderTop * unitsPerPixel};
    float sourceBorder[4] = {shown->borderLeft, shown->borderBottom, shown->borderRight, shown->borderTop};
    SpriteDraw::Sliced(context.renderer, source, toScreen, local, border, sourceBorder, tint);
    return;
  }
  // Shrinks one side and centres the picture: a 200x100 sprite in a 100x100 rect becomes 50 high
  // and moves up by 25. Sliced images with a border have returned before this.
  if (preserveAspect && shown->pixelRect.width > 0 && shown->pixelRect.height > 0) {
    float aspect = shown->pixelRect.width / shown->pixelRect.height;
    if (local.width / local.height > aspect) {
      float w = local.height * aspect;
      local = {local.x + (local.width - w) * 0.5f, local.y, w, local.height};
    } else {
      float h = local.width / aspect;
      local = {local.x, local.y + (local.height - h) * 0.5f, local.width, h};
    }
  }
  // Computed after the fitting, so the raster matches the width really drawn: 100 units at ppu 2
  // for a 200-pixel sprite give 1.
  float screenPerSpritePixel = shown->pixelRect.width > 0 ? local.width * ppu / shown->pixelRect.width : 1.0f;
  auto source = SpriteDraw::Resolve(*context.textures, *context.resources, *shown, screenPerSpritePixel, true);
  SpriteDraw::Quad(context.renderer, source, toScreen, local, tint);
}

}  // namespace engine

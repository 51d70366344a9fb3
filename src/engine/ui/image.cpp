#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/component_registry.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_layout.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image, Field("sprite", &Image::sprite), Field("overrideSprite", &Image::overrideSprite),
                          Field("color", &Image::color), Field("raycastTarget", &Image::raycastTarget),
                          Field("hitArea", &Image::hitArea),
                          Field("imageType", &Image::type,
                                EnumNames<Image::Type>{{"Simple", Image::Type::Simple},
                                                       {"Sliced", Image::Type::Sliced}}),
                          Field("preserveAspect", &Image::preserveAspect),
                          Field("coverAspect", &Image::coverAspect));

namespace {

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

}  // namespace

bool Image::DrawBaked(UiDrawContext& context, const Sprite& shown, const Affine2& toScreen, const Rect& local,
                      SDL_Color tint, float ppu) {
  constexpr int kMaxBakedSide = 4096;  // pixels
  if (std::fabs(toScreen.b) > 1e-4f || std::fabs(toScreen.c) > 1e-4f) return false;
  Vec2 p0 = toScreen.Apply(local.min());
  Vec2 p1 = toScreen.Apply(local.max());
  int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
  int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
  int w = static_cast<int>(std::lround(std::max(p0.x, p1.x))) - x0;
  int h = static_cast<int>(std::lround(std::max(p0.y, p1.y))) - y0;
  if (w <= 0 || h <= 0 || w > kMaxBakedSide || h > kMaxBakedSide) return false;
  bool sliced = type == Type::Sliced && shown.hasBorder();
  float unitsPerPixel = sliced ? kReferencePixelsPerUnit / shown.pixelsPerUnit : 1.0f;
  float rasterScale = sliced ? ppu * unitsPerPixel : static_cast<float>(w) / shown.pixelRect.width;
  // The picture's identity, not its source raster's: once baked from the right raster,
  // the raster is not needed again (and may go when memory is short).
  uint64_t key = 0xcbf29ce484222325ull;
  key = Mix(key, reinterpret_cast<uintptr_t>(&shown));
  key = Mix(key, static_cast<uint64_t>(w) << 32 | static_cast<uint64_t>(h));
  key = Mix(key, sliced ? 1 : 2);
  SDL_Texture* baked = context.textures->FindBaked(this, key);
  if (baked == nullptr || bakedFromStandIn_) {
    auto source = SpriteDraw::Resolve(*context.textures, *context.resources, shown, rasterScale, true);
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
  SDL_SetTextureColorMod(baked, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(baked, tint.a);
  SDL_Rect dst{x0, y0, w, h};
  int flip = SDL_FLIP_NONE;
  if (p1.x < p0.x) flip |= SDL_FLIP_HORIZONTAL;
  if (p1.y > p0.y) flip |= SDL_FLIP_VERTICAL;
  SDL_RenderCopyEx(context.renderer, baked, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

SDL_Texture* Image::Bake(UiDrawContext& context, const Sprite& shown, SpriteDraw::Source source, const Rect& local,
                         int w, int h, bool sliced, float unitsPerPixel) {
  SDL_Renderer* r = context.renderer;
  SDL_Texture* baked = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (baked == nullptr) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, baked);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  // Copy the pieces as they are (alpha included) instead of blending onto nothing.
  SDL_BlendMode sourceBlend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(source.texture, &sourceBlend);
  source.opaque = true;  // SpriteDraw then copies without blending

  float sx = static_cast<float>(w) / local.width;
  float sy = static_cast<float>(h) / local.height;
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
  SDL_SetRenderTarget(r, previous);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(baked, SDL_BLENDMODE_BLEND);
  return baked;
}

void Image::Draw(UiDrawContext& context) {
  Rect local = UiLayout::LocalRect(gameObject());
  if (local.width <= 0 || local.height <= 0) return;
  SDL_Color tint = SpriteDraw::ToSdl(color, context.alpha);
  if (tint.a == 0) return;
  Affine2 toScreen = context.ScreenToSdl() * transform().LocalToWorld();
  // Screen pixels per canvas unit, whatever the canvas scale and the object's own scale.
  float ppu = std::sqrt(std::fabs(toScreen.Determinant()));
  const SpritePtr& shown = activeSprite();
  if (!shown) {
    SpriteDraw::Solid(context.renderer, toScreen, local, tint);
    return;
  }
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
  if (!preserveAspect && DrawBaked(context, *shown, toScreen, local, tint, ppu)) return;
  if (type == Type::Sliced && shown->hasBorder()) {
    float unitsPerPixel = kReferencePixelsPerUnit / shown->pixelsPerUnit;
    auto source = SpriteDraw::Resolve(*context.textures, *context.resources, *shown, ppu * unitsPerPixel, true);
    float border[4] = {shown->borderLeft * unitsPerPixel, shown->borderBottom * unitsPerPixel,
                       shown->borderRight * unitsPerPixel, shown->borderTop * unitsPerPixel};
    float sourceBorder[4] = {shown->borderLeft, shown->borderBottom, shown->borderRight, shown->borderTop};
    SpriteDraw::Sliced(context.renderer, source, toScreen, local, border, sourceBorder, tint);
    return;
  }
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
  float screenPerSpritePixel = shown->pixelRect.width > 0 ? local.width * ppu / shown->pixelRect.width : 1.0f;
  auto source = SpriteDraw::Resolve(*context.textures, *context.resources, *shown, screenPerSpritePixel, true);
  SpriteDraw::Quad(context.renderer, source, toScreen, local, tint);
}

}  // namespace engine

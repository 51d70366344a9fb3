/*
 * Turns a rectangle in local units and an affine map into SDL draw calls, using copies where the
 * map allows and triangles otherwise. A caller gets a Source from Resolve, which picks the raster
 * and converts the sprite's rectangle to its pixels, then passes it to Quad or Sliced. Tint, alpha
 * and blend mode are state kept on the SDL_Texture, which many draws may share, so each textured
 * draw sets them again first. The Solid overload that takes a cache draws from stored colour tiles
 * and falls back to the plain one.
 */
#include "engine/render/sprite_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/opaque_texture.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2; the four corners must be listed in
// order around the quad.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

SDL_Vertex Vertex(const Affine2& m, Vec2 p, SDL_Color c, float u, float v) {
  Vec2 s = m.Apply(p);
  return SDL_Vertex{SDL_FPoint{s.x, s.y}, c, SDL_FPoint{u, v}};
}

// Draws through SDL_RenderCopyExF when the map is a rotation and scale without shear:
// the software renderer blits such copies far faster than it fills triangles.
// Returns false (nothing drawn) for a sheared map.
bool CopyRotated(SDL_Renderer* renderer, const SpriteDraw::Source& from, const Affine2& m, const Rect& local,
                 SDL_Color color, bool flipX, bool flipY, bool tiled) {
  SDL_Texture* texture = from.texture;
  const SDL_FRect& src = from.rect;
  // The lengths of the mapped x and y axes: how many screen pixels one local unit covers along
  // each.
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  float sy = std::sqrt(m.c * m.c + m.d * m.d);
  if (sx <= 0 || sy <= 0) return true;  // degenerate: nothing to see
  // The dot product over both lengths is the cosine of the angle between the mapped axes. Beyond
  // 0.001 they are no longer perpendicular, which a rotated copy cannot show, so Quad draws
  // triangles instead.
  if (std::fabs(m.a * m.c + m.b * m.d) > 1e-3f * sx * sy) return false;
  // Local y is up and SDL's y down, so an unmirrored map has a negative determinant.
  bool mirrored = m.Determinant() > 0;
  // A mirror is taken out of the x axis and given to the horizontal flip, leaving a pure rotation.
  // With a = -2 and d = -2 the determinant is 4, so the axis becomes +2, the angle 0 instead of
  // 180, and the upright path still applies.
  float rx = mirrored ? -m.a : m.a;
  float ry = mirrored ? -m.b : m.b;
  double angle = std::atan2(ry, rx) * 180.0 / 3.14159265358979323846;
  // SDL turns a copy about the middle of its target when no pivot is given, so the unrotated
  // target is laid around the mapped centre.
  Vec2 center = m.Apply(local.center());
  float w = local.width * sx;
  float h = local.height * sy;
  SDL_FRect dst{center.x - w * 0.5f, center.y - h * 0.5f, w, h};
  int flip = SDL_FLIP_NONE;
  // A requested flip on a map that already mirrors cancels out.
  if (flipX != mirrored) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY) flip |= SDL_FLIP_VERTICAL;
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_Rect source{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                  static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
  // A region that rounds to no pixels draws nothing; true keeps Quad from trying it again as
  // triangles.
  if (source.w <= 0 || source.h <= 0) return true;
  SpriteDraw::SetBlend(from, std::fabs(angle) < 0.01, color.a);
  if (std::fabs(angle) < 0.01) {
    // Within a pixel of the texture's own size: copy 1:1 at whole pixels (sharp and
    // on the software renderer's fast path).
    SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                   static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
    if (tiled) {
      // The size comes from the rounded far edge, which is also where the neighbour starts. A cell
      // at 10.4 and 16.4 wide ends at 26.8, so it covers 10 up to 27 and the next begins at 27;
      // rounding the width to 16 would leave column 26 bare.
      whole.w = static_cast<int>(std::lround(dst.x + dst.w)) - whole.x;
      whole.h = static_cast<int>(std::lround(dst.y + dst.h)) - whole.y;
    } else {
      if (std::abs(whole.w - source.w) <= 1) whole.w = source.w;
      if (std::abs(whole.h - source.h) <= 1) whole.h = source.h;
    }
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopy(renderer, texture, &source, &whole);
    } else {
      SDL_RenderCopyEx(renderer, texture, &source, &whole, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
  } else {
    SDL_RenderCopyExF(renderer, texture, &source, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  return true;
}

// Mirrored maps pass, since the signs of a and d are not looked at. A quarter turn does not: its
// scale sits in b and c.
bool IsAxisAligned(const Affine2& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

}  // namespace

SDL_Color SpriteDraw::ToSdl(const Color& color, float alphaScale) {
  // Adding 0.5 rounds to nearest, so 0.5 gives 128. Clamping first keeps the cast in range, even
  // when alphaScale pushes alpha above 1.
  auto channel = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
  return SDL_Color{channel(color.r), channel(color.g), channel(color.b), channel(color.a * alphaScale)};
}

void SpriteDraw::SetBlend(const Source& source, bool upright, Uint8 alpha) {
  if (source.texture == nullptr) return;
  SDL_SetTextureBlendMode(source.texture,
                          source.opaque && upright && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SpriteDraw::Source SpriteDraw::Resolve(TextureCache& textures, Resources& resources, const Sprite& sprite,
                                       float screenPixelsPerSpritePixel, bool alone) {
  Source source;
  // With the sprite's rectangle given, the cache may answer with a raster of only part of the
  // sheet; originX and originY then say where that part begins.
  const CachedTexture& entry =
      alone ? textures.GetResource(resources, sprite.texturePath, screenPixelsPerSpritePixel, sprite.pixelRect)
            : textures.GetResource(resources, sprite.texturePath, screenPixelsPerSpritePixel);
  // An empty Source has a null texture, on which Quad and Sliced return at once. The width test
  // also guards the division below.
  if (entry.texture == nullptr || entry.nativeWidth <= 0) return source;
  // One factor, taken from the widths, serves both axes. A 256 wide picture rasterised at 512
  // gives k = 2; a sprite at x = 40 in a raster with origin 32 then starts at texture pixel 16.
  float k = static_cast<float>(entry.pixelWidth) / entry.nativeWidth;
  source.texture = entry.texture;
  source.pixelsPerSourceUnit = k;
  source.opaque = entry.opaque;
  source.standIn = entry.standIn;
  source.rect = SDL_FRect{(sprite.pixelRect.x - entry.originX) * k, (sprite.pixelRect.y - entry.originY) * k,
                          sprite.pixelRect.width * k, sprite.pixelRect.height * k};
  return source;
}

void SpriteDraw::Quad(SDL_Renderer* renderer, const Source& source, const Affine2& toScreen, const Rect& local,
                      SDL_Color color, bool flipX, bool flipY, bool tiled) {
  if (source.texture == nullptr) return;
  if (CopyRotated(renderer, source, toScreen, local, color, flipX, flipY, tiled)) return;
  // Only sheared maps get here. Their slanted edges do not fill whole pixels, so even an opaque
  // texture is blended.
  SetBlend(source, false, color.a);
  int tw = 0;
  int th = 0;
  SDL_QueryTexture(source.texture, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  // The tint travels in the vertices here; a colour or alpha left on the texture by an earlier
  // copy would multiply it a second time.
  SDL_SetTextureColorMod(source.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(source.texture, 255);
  float u0 = source.rect.x / static_cast<float>(tw);
  float u1 = (source.rect.x + source.rect.w) / static_cast<float>(tw);
  float v0 = source.rect.y / static_cast<float>(th);  // top of the region
  float v1 = (source.rect.y + source.rect.h) / static_cast<float>(th);
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  // Local y grows upwards, texture v downwards: the top edge takes v0.
  SDL_Vertex v[4] = {Vertex(toScreen, {local.x, local.y}, color, u0, v1),
                     Vertex(toScreen, {local.x + local.width, local.y}, color, u1, v1),
                     Vertex(toScreen, {local.x + local.width, local.y + local.height}, color, u1, v0),
                     Vertex(toScreen, {local.x, local.y + local.height}, color, u0, v0)};
  SDL_RenderGeometry(renderer, source.texture, v, 4, kQuadIndices, 6);
}

void SpriteDraw::Solid(SDL_Renderer* renderer, const Affine2& toScreen, const Rect& local, SDL_Color color) {
  // Neither branch sets the renderer's draw blend mode, so whether a see-through colour blends
  // depends on the mode already in force.
  if (IsAxisAligned(toScreen)) {
    Vec2 p0 = toScreen.Apply(local.min());
    Vec2 p1 = toScreen.Apply(local.max());
    // With y turned downwards the local minimum maps to the lower edge, so the corners are sorted
    // before a rectangle is made.
    SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &r);
    return;
  }
  SDL_Vertex v[4] = {Vertex(toScreen, {local.x, local.y}, color, 0, 0),
                     Vertex(toScreen, {local.x + local.width, local.y}, color, 0, 0),
                     Vertex(toScreen, {local.x + local.width, local.y + local.height}, color, 0, 0),
                     Vertex(toScreen, {local.x, local.y + local.height}, color, 0, 0)};
  SDL_RenderGeometry(renderer, nullptr, v, 4, kQuadIndices, 6);
}

void SpriteDraw::Solid(SDL_Renderer* renderer, TextureCache& textures, const void* owner, const Affine2& toScreen,
                       const Rect& local, SDL_Color color) {
  constexpr int kTile = 256;  // px
  if (color.a == 255 || !IsAxisAligned(toScreen) || OpaqueTextureFormat(renderer) != SDL_PIXELFORMAT_RGB888) {
    Solid(renderer, toScreen, local, color);
    return;
  }
  // Alpha is left out of the key, so a fading colour keeps using one tile. Red 16, green 32, blue
  // 48 gives 0x102030.
  const uint64_t key = uint64_t{color.r} << 16 | uint64_t{color.g} << 8 | color.b;
  SDL_Texture* tile = textures.FindBaked(owner, key);
  if (tile == nullptr) {
    // The tile itself is fully opaque; the wanted alpha is applied at each draw through the
    // texture's alpha mod.
    std::vector<Uint32> pixels(kTile * kTile, 0xFF000000u | static_cast<Uint32>(key));
    tile = CreateArgbTexture(renderer, pixels.data(), kTile * 4, kTile, kTile, true);
    if (tile == nullptr) {
      Solid(renderer, toScreen, local, color);
      return;
    }
    textures.StoreBaked(owner, key, tile);
  }
  SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tile, 255, 255, 255);
  SDL_SetTextureAlphaMod(tile, color.a);
  Vec2 p0 = toScreen.Apply(local.min());
  Vec2 p1 = toScreen.Apply(local.max());
  const int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
  const int x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
  const int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
  const int y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
  // Tiles run from the top left and the last column and row are cut to fit: 600 pixels take 256,
  // 256 and 88. Source and target sizes match, so nothing is scaled.
  for (int y = y0; y < y1; y += kTile) {
    for (int x = x0; x < x1; x += kTile) {
      const SDL_Rect part{x, y, std::min(kTile, x1 - x), std::min(kTile, y1 - y)};
      const SDL_Rect from{0, 0, part.w, part.h};
      SDL_RenderCopy(renderer, tile, &from, &part);
    }
  }
}

void SpriteDraw::Sliced(SDL_Renderer* renderer, const Source& source, const Affine2& toScreen, const Rect& local,
                        const float border[4], const float sourceBorder[4], SDL_Color color) {
  if (source.texture == nullptr) return;
  int tw = 0;
  int th = 0;
  SDL_QueryTexture(source.texture, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  float l = border[0], b = border[1], r = border[2], t = border[3];
  // Borders that do not fit shrink together so the corners meet instead of overlapping.
  if (l + r > local.width && l + r > 0) {
    // Borders of 20 and 40 in a width of 30 give k = 0.5 and become 10 and 20.
    float k = local.width / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > local.height && b + t > 0) {
    float k = local.height / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {local.x, local.x + l, local.x + local.width - r, local.x + local.width};
  float ys[4] = {local.y, local.y + b, local.y + local.height - t, local.y + local.height};
  float k = source.pixelsPerSourceUnit;
  // Source borders are in sprite pixels and become texture pixels through k. They are not shrunk
  // with the local ones, so a tight corner is squeezed rather than cropped.
  float us[4] = {source.rect.x, source.rect.x + sourceBorder[0] * k, source.rect.x + source.rect.w - sourceBorder[2] * k,
                 source.rect.x + source.rect.w};
  // Texture rows go down: the bottom border is at the region's lower end.
  float vs[4] = {source.rect.y + source.rect.h, source.rect.y + source.rect.h - sourceBorder[1] * k,
                 source.rect.y + sourceBorder[3] * k, source.rect.y};
  SetBlend(source, IsAxisAligned(toScreen), color.a);
  if (IsAxisAligned(toScreen)) {
    // Nine copies; cells are snapped to whole pixels so the seams do not show.
    SDL_SetTextureColorMod(source.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(source.texture, color.a);
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Neighbouring cells round the same cut line, so one ends exactly where the next starts.
        Vec2 p0 = toScreen.Apply({xs[i], ys[j]});
        Vec2 p1 = toScreen.Apply({xs[i + 1], ys[j + 1]});
        int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
        int x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
        int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
        int y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
        SDL_Rect src{static_cast<int>(std::lround(us[i])), static_cast<int>(std::lround(vs[j + 1])),
                     static_cast<int>(std::lround(us[i + 1] - us[i])), static_cast<int>(std::lround(vs[j] - vs[j + 1]))};
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        // A zero border makes empty cells, which are skipped.
        if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopy(renderer, source.texture, &src, &dst);
      }
    }
    return;
  }
  SDL_SetTextureColorMod(source.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(source.texture, 255);
  SDL_Vertex v[16];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      v[j * 4 + i] = Vertex(toScreen, {xs[i], ys[j]}, color, us[i] / static_cast<float>(tw), vs[j] / static_cast<float>(th));
    }
  }
  // Nine cells of two triangles with three corners each.
  int indices[54];
  int n = 0;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      int a = j * 4 + i;
      // Rows hold four vertices, so a + 4 is the corner above a, and a + 5 the one diagonally
      // across. The middle cell has a = 5 and uses 5, 6, 10 and 5, 10, 9.
      int quad[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
      for (int q : quad) indices[n++] = q;
    }
  }
  SDL_RenderGeometry(renderer, source.texture, v, 16, indices, n);
}

}  // namespace engine

/*
 * Draws a scene's sprites and tilemaps through its main camera in three steps: components are
 * gathered and sorted into items_, items become quads or cached cells in ops_, and that list is
 * then played back to SDL. Holding the drawing back lets HideCovered drop cells behind opaque
 * ones, and lets the background fill be left out when nothing of it would show. cells_ receives
 * what the chunk cache draws; it has to be moved into ops_ after each successful cache draw, or
 * the back-to-front order would be lost.
 */
#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/component_scheduler.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/chunk_cache.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/tilemap_renderer.h"

namespace engine {
namespace {

constexpr float kHiddenValue = -1.0f;
constexpr float kShownValue = SpriteRenderer::kShownHideValue;

// world -> SDL pixels of the viewport (y down, viewport origin at its top left).
Affine2 WorldToSdl(const Camera& camera, const SDL_Rect& viewport) {
  // orthographicSize is half the visible height: a viewport 720 pixels high with size 5 gives 72
  // pixels per unit. It must be above zero, which Draw checks before calling.
  float ppu = static_cast<float>(viewport.h) / (2.0f * camera.orthographicSize);
  Vec3 eye = camera.transform().position();
  float cx = static_cast<float>(viewport.x) + static_cast<float>(viewport.w) * 0.5f;
  float cy = static_cast<float>(viewport.y) + static_cast<float>(viewport.h) * 0.5f;
  // The negative y scale turns world y up into SDL y down; the offsets put the camera's position
  // at the viewport's centre.
  return Affine2{ppu, 0.0f, 0.0f, -ppu, cx - eye.x * ppu, cy + eye.y * ppu};
}

// The pose correction of a body: interpolated pose × inverse of the current pose.
struct BodyCorrections {
  float interpolation = 1.0f;
  std::unordered_map<const GameObject*, Affine2> cache;

  // Walks from the object up to its nearest ancestor with a body, so children move along with the
  // body that carries them. The result is stored under the body's own object and shared by its
  // children; the pointer stays valid because unordered_map does not move its elements when it
  // grows. Null means no body, hence nothing to correct.
  const Affine2* For(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
      auto found = cache.find(o);
      if (found != cache.end()) return &found->second;
      auto* body = o->GetComponent<Rigidbody2D>();
      if (body == nullptr) continue;
      const Transform& t = o->transform();
      Vec3 s = t.lossyScale();
      // Both poses use the same scale, so for a non-zero scale it cancels out and the correction
      // is just a move and a turn in world space.
      Affine2 drawn = Affine2::FromTRS(body->InterpolatedPosition(interpolation), body->InterpolatedRotation(interpolation),
                                       {s.x, s.y});
      Affine2 current = Affine2::FromTRS(t.position().xy(), t.rotation(), {s.x, s.y});
      return &cache.emplace(o, drawn * current.Inverse()).first->second;
    }
    return nullptr;
  }
};

// The axis-aligned bounds of a local rectangle on the screen.
SDL_FRect ScreenBounds(const Affine2& toScreen, const Rect& local) {
  // All four corners are needed: under a rotation or a mirroring any of them can be the outermost.
  Vec2 corners[4] = {toScreen.Apply(local.min()), toScreen.Apply(local.max()),
                     toScreen.Apply({local.x, local.y + local.height}), toScreen.Apply({local.x + local.width, local.y})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// A mirrored matrix passes too, so callers look at the signs of a and d themselves.
bool IsUpright(const Affine2& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// Rectangles that merely share an edge do not overlap.
bool Overlaps(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

float WorldRenderer::HideAlpha(float hideValue) {
  // Linear from 0 at kHiddenValue to 1 at kShownValue, clamped outside; halfway between the two
  // gives 0.5.
  return Clamp01((hideValue - kHiddenValue) / (kShownValue - kHiddenValue));
}

void WorldRenderer::Draw(SDL_Renderer* renderer, const SDL_Rect& viewport, Scene& scene, Resources& resources,
                         TextureCache& textures, float interpolation, ChunkCache* chunks,
                         const SDL_Color* background) {
  // Runs before anything is gathered, so what it changes in the scene is seen by this same draw.
  scene.scheduler().RunBeforeDraw();
  drawn_ = 0;
  hidden_ = 0;
  fillSkipped_ = false;
  // Kept as a function because the decision to fill comes only after the ops are known. Blending
  // is off so the colour replaces what was there, and is switched on again afterwards.
  auto fill = [&] {
    if (background == nullptr) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, background->r, background->g, background->b, 255);
    SDL_RenderFillRect(renderer, &viewport);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  };
  Camera* camera = Camera::Main(scene);
  // A size of zero would divide by zero in WorldToSdl. The background is still filled, so the
  // viewport does not keep old pixels.
  if (camera == nullptr || camera->orthographicSize <= 0) {
    fill();
    return;
  }
  items_.clear();
  Affine2 worldToSdl = WorldToSdl(*camera, viewport);
  float worldPpu = worldToSdl.a;
  Rect view = camera->ViewRect({static_cast<float>(viewport.w), static_cast<float>(viewport.h)});
  BodyCorrections bodies;
  bodies.interpolation = interpolation;
  const SDL_FRect screen{static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                         static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
  int sequence = 0;
  for (GameObject* object : scene.AllObjects(false)) {
    if (object->rect() != nullptr) continue;  // UI objects draw with their canvas
    for (const auto& component : object->components()) {
      Component* c = component.get();
      if (c->isDestroyRequested() || !c->enabled()) continue;
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(c)) {
        if (!sprite->IsVisible()) continue;
        SpritePtr shown = sprite->DisplayedSprite();
        if (!shown) continue;
        Affine2 model = object->transform().LocalToWorld();
        // The correction works in world space, so it is applied after the object's own transform,
        // on the left.
        if (const Affine2* correction = bodies.For(*object)) model = *correction * model;
        Affine2 toScreen = worldToSdl * model;
        Vec2 size = shown->worldSize();
        Rect local{-shown->pivot.x * size.x, -shown->pivot.y * size.y, size.x, size.y};
        // Off the screen: no texture is looked up, nothing is sorted.
        if (!Overlaps(ScreenBounds(toScreen, local), screen)) continue;
        // The item takes over the SpritePtr, which keeps the displayed sprite alive until its op
        // is made.
        items_.push_back({SpriteRenderer::SortingLayerRank(sprite->sortingLayer), sprite->sortingOrder, sequence++,
                          sprite, nullptr, model, std::move(shown), local});
      } else if (auto* map = dynamic_cast<TilemapRenderer*>(c)) {
        if (!map->tileset) continue;
        Affine2 model = object->transform().LocalToWorld();
        if (const Affine2* correction = bodies.For(*object)) model = *correction * model;
        // Maps are not tested against the screen here; their range of visible cells is worked out
        // when the ops are made.
        items_.push_back({SpriteRenderer::SortingLayerRank(map->sortingLayer), map->sortingOrder, sequence++, nullptr,
                          map, model, nullptr, Rect{}});
      }
    }
  }
  // std::sort is not stable, so the gathering sequence breaks ties; without it, equal sprites
  // could swap places between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });

  SDL_Rect clip = viewport;
  SDL_RenderSetClipRect(renderer, &clip);
  ops_.clear();
  cells_.clear();
  // From here until the sink is taken away, the cache's cells land in cells_ rather than on the
  // screen.
  if (chunks != nullptr) chunks->SetSink(&cells_);
  auto AddQuad = [this](const SpriteDraw::Source& source, const Affine2& to, const Rect& local, SDL_Color color,
                        bool flipX, bool flipY, bool tiled = false) {
    Op op;
    op.source = source;
    op.toScreen = to;
    op.local = local;
    op.color = color;
    op.flipX = flipX;
    op.flipY = flipY;
    op.tiled = tiled;
    ops_.push_back(op);
  };
  auto TakeCells = [this] {
    for (const ChunkCache::CellDraw& cell : cells_) {
      Op op;
      op.isCell = true;
      op.cell = cell;
      ops_.push_back(op);
    }
    cells_.clear();
  };

  for (const Item& item : items_) {
    const Affine2& model = item.model;
    Affine2 toScreen = worldToSdl * model;
    // The square root of the area factor is a mean scale for uneven transforms: 2 across and 8
    // high gives 4. The absolute value allows for mirrored ones.
    float scale = std::sqrt(std::fabs(model.Determinant()));

    if (item.sprite != nullptr) {
      SpriteRenderer& sr = *item.sprite;
      const Sprite& shown = *item.shown;
      Color tint{sr.color.r * sr.materialColor.r, sr.color.g * sr.materialColor.g, sr.color.b * sr.materialColor.b,
                 sr.color.a * sr.materialColor.a};
      float alpha = HideAlpha(sr.GetFloat(SpriteRenderer::kHideValue));
      SDL_Color color = SpriteDraw::ToSdl(tint, alpha);
      // Invisible sprites leave before any texture is looked up.
      if (color.a == 0) continue;
      // Frames of a sheet, sprites with a border and turned sprites take the quad path below, as
      // the cells fill plain upright rectangles from a whole file.
      if (chunks != nullptr && shown.frameIndex < 0 && !shown.hasBorder() && IsUpright(toScreen)) {
        // A whole picture at least a few hundred pixels across: from its pre-composed cells.
        int w = static_cast<int>(std::lround(item.local.width * std::fabs(toScreen.a)));
        int h = static_cast<int>(std::lround(item.local.height * std::fabs(toScreen.d)));
        if (ChunkCache::Suits(w, h)) {
          SDL_FRect bounds = ScreenBounds(toScreen, item.local);
          SDL_Rect dst{static_cast<int>(std::lround(bounds.x)), static_cast<int>(std::lround(bounds.y)), w, h};
          // The target rectangle has no sign, so a mirroring in the matrix has to be merged into
          // the flip flags; two mirrorings cancel out. An unmirrored sprite has a negative d, so
          // here a positive d is the flipped case.
          bool flipX = sr.flipX != (toScreen.a < 0);
          bool flipY = sr.flipY != (toScreen.d > 0);
          const std::string& file = textures.FileOf(resources, shown.texturePath);
          // When the cache declines, control falls through and the sprite is drawn as an ordinary
          // quad.
          if (!file.empty() && chunks->DrawSvg(renderer, file, dst, color, flipX, flipY, viewport)) {
            TakeCells();
            ++drawn_;
            continue;
          }
        }
      }
      // At 72 pixels per unit and scale 1, a sprite of 100 pixels per unit gets 0.72 screen pixels
      // per sprite pixel, which is the raster scale to ask for.
      float screenPerSpritePixel = worldPpu * scale / shown.pixelsPerUnit;
      auto source = SpriteDraw::Resolve(textures, resources, shown, screenPerSpritePixel);
      AddQuad(source, toScreen, item.local, color, sr.flipX, sr.flipY);
      ++drawn_;
      continue;
    }

    TilemapRenderer& map = *item.tilemap;
    SDL_Color color = SpriteDraw::ToSdl(map.color);
    if (color.a == 0 || map.width <= 0 || map.height <= 0) continue;
    // Visible cells only: the view's corners in the map's local space bound them.
    Affine2 inverse = model.Inverse();
    Vec2 corners[4] = {inverse.Apply(view.min()), inverse.Apply(view.max()),
                       inverse.Apply({view.x, view.y + view.height}), inverse.Apply({view.x + view.width, view.y})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    // With origin.x at -10 and cells 1 wide, a left view edge at -3.5 gives column floor(6.5) = 6.
    // For a map wholly beside the view the end falls below the start, and drawTiles loops over
    // nothing.
    int x0 = std::max(0, static_cast<int>(std::floor((minX - map.origin.x) / map.cellSize.x)));
    int x1 = std::min(map.width - 1, static_cast<int>(std::floor((maxX - map.origin.x) / map.cellSize.x)));
    // Rows count downwards while y grows upwards, so the view's top edge gives the first row and
    // its bottom edge the last.
    int y0 = std::max(0, static_cast<int>(std::floor((map.origin.y - maxY) / map.cellSize.y)));
    int y1 = std::min(map.height - 1, static_cast<int>(std::floor((map.origin.y - minY) / map.cellSize.y)));
    // `now`: into the current target at once (composing a block), else into the list.
    auto drawTiles = [&](const Affine2& to, int bx0, int bx1, int by0, int by1, bool now) {
      for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
          SpritePtr tile = map.tileset->Frame(map.TileAt(x, y));
          if (!tile) continue;
          Rect cell{map.origin.x + static_cast<float>(x) * map.cellSize.x,
                    map.origin.y - static_cast<float>(y + 1) * map.cellSize.y, map.cellSize.x, map.cellSize.y};
          // The scale follows from the cell's width, not the tile's pixelsPerUnit, since the tile
          // is stretched to its cell. The fallback avoids a division by zero.
          float screenPerSpritePixel =
              tile->pixelRect.width > 0 ? worldPpu * scale * map.cellSize.x / tile->pixelRect.width : 1.0f;
          auto source = SpriteDraw::Resolve(textures, resources, *tile, screenPerSpritePixel);
          // Only the texture pixels wholly inside the tile: a bucket's tile edges fall
          // between pixels, and their half-covered pixels would show as seams.
          float left = std::ceil(source.rect.x - 0.01f);
          float top = std::ceil(source.rect.y - 0.01f);
          float right = std::floor(source.rect.x + source.rect.w + 0.01f);
          float bottom = std::floor(source.rect.y + source.rect.h + 0.01f);
          // A tile with no whole texture pixel inside it keeps its unrounded rectangle, so it does
          // not vanish.
          if (right > left && bottom > top) source.rect = SDL_FRect{left, top, right - left, bottom - top};
          if (now) {
            SpriteDraw::Quad(renderer, source, to, cell, color, false, false, true);
          } else {
            AddQuad(source, to, cell, color, false, false, true);
          }
          ++drawn_;
        }
      }
    };
    // Blocks need positive drawn sizes and no rotation, so turned or mirrored maps are listed tile
    // by tile, as are all maps when there is no cache.
    if (chunks == nullptr || !IsUpright(toScreen) || toScreen.a <= 0 || toScreen.d >= 0) {
      drawTiles(toScreen, x0, x1, y0, y1, false);
      continue;
    }
    // Blocks of tiles, each composed once at its drawn size; the blocks next to the view
    // are composed ahead, a few rows a frame, before they come into it.
    constexpr int kBlock = kTilesPerBlock;
    // Rounded up, so a partly filled last column or row of tiles still gets a block.
    const int blockColumns = (map.width + kBlock - 1) / kBlock;
    const int blockRows = (map.height + kBlock - 1) / kBlock;
    const int bx0 = x0 / kBlock;
    const int bx1 = x1 / kBlock;
    const int by0 = y0 / kBlock;
    const int by1 = y1 / kBlock;
    // The view's blocks first, so work ahead never delays them.
    for (int pass = 0; pass < 2; ++pass) {
      // The range reaches one block beyond the view on each side, clamped to the map.
      for (int by = std::max(0, by0 - 1); by <= std::min(blockRows - 1, by1 + 1); ++by) {
        for (int bx = std::max(0, bx0 - 1); bx <= std::min(blockColumns - 1, bx1 + 1); ++bx) {
          const bool inView = bx >= bx0 && bx <= bx1 && by >= by0 && by <= by1;
          if (inView != (pass == 0)) continue;
          const int tx0 = bx * kBlock;
          const int ty0 = by * kBlock;
          const int tx1 = std::min(map.width - 1, tx0 + kBlock - 1);
          const int ty1 = std::min(map.height - 1, ty0 + kBlock - 1);
          // A hash over the block's frame indexes in order. It tells the cache whether a stored
          // picture still shows the current tiles, so SetTile needs no separate notice.
          uint64_t content = 0xcbf29ce484222325ull;
          bool any = false;
          for (int y = ty0; y <= ty1; ++y) {
            for (int x = tx0; x <= tx1; ++x) {
              const int t = map.TileAt(x, y);
              any = any || t != TilemapRenderer::kEmpty;
              // Going through uint32_t keeps kEmpty's sign bits out of the upper half of the hash
              // input.
              content = (content ^ static_cast<uint64_t>(static_cast<uint32_t>(t))) * 0x100000001B3ull;
            }
          }
          // A block of empty cells needs no picture at all.
          if (!any) continue;
          // The sheet's address is mixed in as well, so the same indexes with another tileset
          // count as different content.
          content = (content ^ reinterpret_cast<uintptr_t>(map.tileset.get())) * 0x100000001B3ull;
          Rect block{map.origin.x + static_cast<float>(tx0) * map.cellSize.x,
                     map.origin.y - static_cast<float>(ty1 + 1) * map.cellSize.y,
                     static_cast<float>(tx1 - tx0 + 1) * map.cellSize.x, static_cast<float>(ty1 - ty0 + 1) * map.cellSize.y};
          SDL_FRect bounds = ScreenBounds(toScreen, block);
          // A pixel wider and taller than the block, its tiles stretched to fill it: blocks
          // placed at rounded positions then overlap by up to two pixels where a block of
          // the exact size could leave a one-pixel gap (a seam of sky through the ground).
          // The size stays the same from frame to frame, so the picture is made once.
          const float exactW = block.width * toScreen.a;
          const float exactH = block.height * -toScreen.d;
          // An exact width of 160.4 gives 161, and the tiles are stretched by 161 / 160.4 to fill
          // it.
          int w = static_cast<int>(std::lround(exactW)) + 1;
          int h = static_cast<int>(std::lround(exactH)) + 1;
          SDL_Rect dst{static_cast<int>(std::lround(bounds.x)), static_cast<int>(std::lround(bounds.y)), w, h};
          // Composed with the block's top left on the picture's first pixel.
          const float sx = static_cast<float>(w) / exactW;
          const float sy = static_cast<float>(h) / exactH;
          // The matrix on the left acts on screen pixels: it moves the block's top left corner to
          // 0, 0 and stretches from there.
          Affine2 toPicture = Affine2{sx, 0.0f, 0.0f, sy, -bounds.x * sx, -bounds.y * sy} * toScreen;
          // Numbers the blocks row by row, so each has its own part number within the map.
          const int part = by * blockColumns + bx;
          // Rows are counted from the top of the block and composed a few at a time, hence the
          // offset by ty0.
          auto composeRows = [&](SDL_Renderer*, int first, int count) {
            SDL_Color white{255, 255, 255, 255};
            // drawTiles reads color by reference, so it is white while composing and restored
            // afterwards. The stored picture thus stays untinted and DrawComposed applies the
            // tint, so a change of the map's colour needs no new picture.
            std::swap(color, white);
            drawTiles(toPicture, tx0, tx1, ty0 + first, ty0 + first + count - 1, true);
            std::swap(color, white);
          };
          if (!inView) {
            // Neither position nor colour is passed, since a block outside the view is only
            // prepared, not drawn.
            chunks->PrepareComposed(renderer, &map, part, content, w, h, ty1 - ty0 + 1, composeRows);
            continue;
          }
          if (chunks->DrawComposed(renderer, &map, part, content, dst, color, viewport, ty1 - ty0 + 1, composeRows)) {
            TakeCells();
          } else {
            // Without a picture from the cache, the block's tiles are listed one by one, limited
            // to those in view.
            drawTiles(toScreen, std::max(x0, tx0), std::min(x1, tx1), std::max(y0, ty0), std::min(y1, ty1), false);
          }
        }
      }
    }
  }
  // Detached before playback, so the cache no longer holds a pointer to cells_.
  if (chunks != nullptr) chunks->SetSink(nullptr);
  // Needs the complete list, since what covers a cell comes later in it; the fill then depends on
  // the coverage found here.
  HideCovered(viewport);
  fillSkipped_ = background != nullptr && covered_.Full();
  if (!fillSkipped_) fill();
  hidden_ = 0;
  // The list runs from back to front, so playing it in order lets later ops blend over earlier
  // ones.
  for (const Op& op : ops_) {
    if (op.hidden) {
      ++hidden_;
      continue;
    }
    if (op.isCell) {
      ChunkCache::Emit(renderer, op.cell);
    } else {
      SpriteDraw::Quad(renderer, op.source, op.toScreen, op.local, op.color, op.flipX, op.flipY, op.tiled);
    }
  }
  // Lifts the clip, so later drawing is not confined to this viewport.
  SDL_RenderSetClipRect(renderer, nullptr);
}

void WorldRenderer::HideCovered(const SDL_Rect& viewport) {
  // Front to back: a cell whose every pixel an opaque cell in front of it covers is
  // never seen.
  covered_.Reset(viewport.w, viewport.h);
  // Walking backwards means that covered_ holds just what lies in front of the cell being tested.
  for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
    // Quads neither hide anything nor get hidden: they may be turned or see-through, and no
    // coverage is worked out for them.
    if (!it->isCell) continue;
    // covered_ counts from the viewport's corner: with viewport.x at 300, a cell at 340 is entered
    // at 40.
    const SDL_Rect r{it->cell.to.x - viewport.x, it->cell.to.y - viewport.y, it->cell.to.w, it->cell.to.h};
    if (covered_.Covers(r)) {
      it->hidden = true;
      continue;
    }
    // Added after its own test, so a cell cannot hide itself. Cells that blend are left out,
    // because what lies behind them shows through.
    if (it->cell.replace) covered_.Add(r);
  }
}

}  // namespace engine

#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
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
  float ppu = static_cast<float>(viewport.h) / (2.0f * camera.orthographicSize);
  Vec3 eye = camera.transform().position();
  float cx = static_cast<float>(viewport.x) + static_cast<float>(viewport.w) * 0.5f;
  float cy = static_cast<float>(viewport.y) + static_cast<float>(viewport.h) * 0.5f;
  return Affine2{ppu, 0.0f, 0.0f, -ppu, cx - eye.x * ppu, cy + eye.y * ppu};
}

// The pose correction of a body: interpolated pose × inverse of the current pose.
struct BodyCorrections {
  float interpolation = 1.0f;
  std::unordered_map<const GameObject*, Affine2> cache;

  const Affine2* For(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
      auto found = cache.find(o);
      if (found != cache.end()) return &found->second;
      auto* body = o->GetComponent<Rigidbody2D>();
      if (body == nullptr) continue;
      const Transform& t = o->transform();
      Vec3 s = t.lossyScale();
      Affine2 drawn = Affine2::FromTRS(body->InterpolatedPosition(interpolation), body->InterpolatedRotation(interpolation),
                                       {s.x, s.y});
      Affine2 current = Affine2::FromTRS(t.position().xy(), t.rotation(), {s.x, s.y});
      return &cache.emplace(o, drawn * current.Inverse()).first->second;
    }
    return nullptr;
  }
};

}  // namespace

float WorldRenderer::HideAlpha(float hideValue) {
  return Clamp01((hideValue - kHiddenValue) / (kShownValue - kHiddenValue));
}

void WorldRenderer::Draw(SDL_Renderer* renderer, const SDL_Rect& viewport, Scene& scene, Resources& resources,
                         TextureCache& textures, float interpolation) {
  drawn_ = 0;
  Camera* camera = Camera::Main(scene);
  if (camera == nullptr || camera->orthographicSize <= 0) return;
  items_.clear();
  int sequence = 0;
  for (GameObject* object : scene.AllObjects(false)) {
    if (object->rect() != nullptr) continue;  // UI objects draw with their canvas
    for (const auto& component : object->components()) {
      Component* c = component.get();
      if (c->isDestroyRequested() || !c->enabled()) continue;
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(c)) {
        if (!sprite->IsVisible()) continue;
        items_.push_back({SpriteRenderer::SortingLayerRank(sprite->sortingLayer), sprite->sortingOrder, sequence++,
                          sprite, nullptr});
      } else if (auto* map = dynamic_cast<TilemapRenderer*>(c)) {
        if (!map->tileset) continue;
        items_.push_back({SpriteRenderer::SortingLayerRank(map->sortingLayer), map->sortingOrder, sequence++, nullptr, map});
      }
    }
  }
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });

  Affine2 worldToSdl = WorldToSdl(*camera, viewport);
  float worldPpu = worldToSdl.a;
  Rect view = camera->ViewRect({static_cast<float>(viewport.w), static_cast<float>(viewport.h)});
  BodyCorrections bodies;
  bodies.interpolation = interpolation;
  SDL_Rect clip = viewport;
  SDL_RenderSetClipRect(renderer, &clip);

  for (const Item& item : items_) {
    const GameObject& object = item.sprite != nullptr ? item.sprite->gameObject() : item.tilemap->gameObject();
    Affine2 model = object.transform().LocalToWorld();
    if (const Affine2* correction = bodies.For(object)) model = *correction * model;
    Affine2 toScreen = worldToSdl * model;
    float scale = std::sqrt(std::fabs(model.Determinant()));

    if (item.sprite != nullptr) {
      SpriteRenderer& sr = *item.sprite;
      SpritePtr shown = sr.DisplayedSprite();
      if (!shown) continue;
      Color tint{sr.color.r * sr.materialColor.r, sr.color.g * sr.materialColor.g, sr.color.b * sr.materialColor.b,
                 sr.color.a * sr.materialColor.a};
      float alpha = HideAlpha(sr.GetFloat(SpriteRenderer::kHideValue));
      SDL_Color color = SpriteDraw::ToSdl(tint, alpha);
      if (color.a == 0) continue;
      Vec2 size = shown->worldSize();
      Rect local{-shown->pivot.x * size.x, -shown->pivot.y * size.y, size.x, size.y};
      float screenPerSpritePixel = worldPpu * scale / shown->pixelsPerUnit;
      auto source = SpriteDraw::Resolve(textures, resources, *shown, screenPerSpritePixel);
      SpriteDraw::Quad(renderer, source, toScreen, local, color, sr.flipX, sr.flipY);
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
    int x0 = std::max(0, static_cast<int>(std::floor((minX - map.origin.x) / map.cellSize.x)));
    int x1 = std::min(map.width - 1, static_cast<int>(std::floor((maxX - map.origin.x) / map.cellSize.x)));
    int y0 = std::max(0, static_cast<int>(std::floor((map.origin.y - maxY) / map.cellSize.y)));
    int y1 = std::min(map.height - 1, static_cast<int>(std::floor((map.origin.y - minY) / map.cellSize.y)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        SpritePtr tile = map.tileset->Frame(map.TileAt(x, y));
        if (!tile) continue;
        Rect cell{map.origin.x + static_cast<float>(x) * map.cellSize.x,
                  map.origin.y - static_cast<float>(y + 1) * map.cellSize.y, map.cellSize.x, map.cellSize.y};
        float screenPerSpritePixel = tile->pixelRect.width > 0 ? worldPpu * scale * map.cellSize.x / tile->pixelRect.width : 1.0f;
        auto source = SpriteDraw::Resolve(textures, resources, *tile, screenPerSpritePixel);
        SpriteDraw::Quad(renderer, source, toScreen, cell, color);
        ++drawn_;
      }
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace engine

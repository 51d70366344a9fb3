/*
 * Turns a grid of solid cells into Box2D boxes on one body. SetCells checks the grid, keeps the
 * merged rectangles in cell units with the cell size and origin, then calls Rebuild. BuildFixtures
 * converts those stored rectangles into shapes in the body's space, and the physics layer is
 * looked up by name and cached.
 */
#include "engine/physics/tilemap_collider_2d.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TilemapCollider2D, Field("layerName", &TilemapCollider2D::layerName),
                          Field("offset", &TilemapCollider2D::offset),
                          Field("friction", &TilemapCollider2D::friction));

void TilemapCollider2D::SetCells(int width, int height, const std::vector<bool>& cells,
                                 Vec2 cellSize, Vec2 origin) {
  // Cleared first, and Rebuild runs on each path, so a rejected grid leaves an empty collider
  // instead of the previous boxes.
  rects_.clear();
  // Negative sizes are tested before the casts: -1 x -1 would wrap to 1 as size_t and match a
  // one-cell vector.
  if (width < 0 || height < 0 ||
      cells.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    Log::Error("TilemapCollider2D: " + std::to_string(cells.size()) + " cells for a " +
               std::to_string(width) + " x " + std::to_string(height) + " grid on " +
               gameObject().name());
  } else if (!(cellSize.x > 0.0f) || !(cellSize.y > 0.0f)) {
    Log::Error("TilemapCollider2D: cell size must be > 0 on " + gameObject().name());
  } else {
    rects_ = MergeSolidCells(width, height, cells);
    cellSize_ = cellSize;
    origin_ = origin;
  }
  Rebuild();
}

int TilemapCollider2D::physicsLayer() const {
  // Resolved again only when the table or the name changed; a bad name is logged once.
  const PhysicsLayers& layers = gameObject().scene().physicsLayers();
  if (resolvedRevision_ != layers.revision() || resolvedName_ != layerName) {
    resolvedRevision_ = layers.revision();
    resolvedName_ = layerName;
    resolvedLayer_ = layers.NameToLayer(layerName);
  }
  // A name that resolves to no layer falls back to the object's own layer.
  return resolvedLayer_ == PhysicsLayers::kNoLayer ? gameObject().layer() : resolvedLayer_;
}

void TilemapCollider2D::BuildFixtures(const Affine2& toBody) {
  const float scaleX = std::sqrt(toBody.a * toBody.a + toBody.b * toBody.b);
  const float scaleY = std::sqrt(toBody.c * toBody.c + toBody.d * toBody.d);
  const float angle = std::atan2(toBody.b, toBody.a);
  for (const CellRect& rect : rects_) {
    // Rows count downwards while local y points up, hence the minus. With origin and offset 0 and
    // 1 x 1 cells, a rectangle at (2, 1) of 3 x 2 cells is centred on (3.5, -2).
    const Vec2 center{origin_.x + offset.x + (static_cast<float>(rect.x) + 0.5f * static_cast<float>(rect.width)) * cellSize_.x,
                      origin_.y + offset.y - (static_cast<float>(rect.y) + 0.5f * static_cast<float>(rect.height)) * cellSize_.y};
    b2PolygonShape box;
    box.SetAsBox(0.5f * static_cast<float>(rect.width) * cellSize_.x * scaleX,
                 0.5f * static_cast<float>(rect.height) * cellSize_.y * scaleY,
                 ToB2(toBody.Apply(center)), angle);
    AddShape(box);
  }
}

}  // namespace engine

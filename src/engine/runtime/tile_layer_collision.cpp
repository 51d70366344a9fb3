/*
 * Turns the drawn tiles into a grid of solid flags for the collider, once on creation and again at
 * each Refresh call.
 */
#include "engine/runtime/tile_layer_collision.h"

#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/tilemap_collider_2d.h"
#include "engine/render/tilemap_renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TileLayerCollision, Field("isTrigger", &TileLayerCollision::isTrigger));

void TileLayerCollision::OnCreate() { Refresh(); }

// Reads the sibling components afresh each time; if either is missing it logs an error and leaves
// the other untouched.
void TileLayerCollision::Refresh() {
  auto* renderer = GetComponent<TilemapRenderer>();
  auto* collider = GetComponent<TilemapCollider2D>();
  if (renderer == nullptr || collider == nullptr) {
    Log::Error("TileLayerCollision on '" + gameObject().name() + "' needs a TilemapRenderer and a TilemapCollider2D");
    return;
  }
  if (collider->isTrigger != isTrigger) collider->SetTrigger(isTrigger);
  // One flag per tile in the same order: an empty tile then two filled ones give false, true,
  // true.
  std::vector<bool> solid(renderer->tiles.size());
  for (std::size_t i = 0; i < solid.size(); ++i) solid[i] = renderer->tiles[i] != TilemapRenderer::kEmpty;
  collider->SetCells(renderer->width, renderer->height, solid, renderer->cellSize, renderer->origin);
}

}  // namespace engine

#pragma once

#include "engine/core/component.h"

namespace engine {

// Makes a tile layer solid: when created it hands the filled cells of the object's
// TilemapRenderer (every cell that is not TilemapRenderer::kEmpty) to the object's
// TilemapCollider2D, with the same cell size and origin, so the grid is drawn and
// collides alike. Maps loaded by TiledMap carry it on their "collision" layers.
class TileLayerCollision : public Component {
 public:
  // The merged boxes report contacts instead of pushing (water, spikes).
  bool isTrigger = false;

  // Feeds the collider again, after code changed the renderer's tiles.
  void Refresh();

  void OnCreate() override;
};

}  // namespace engine

#pragma once

#include <string>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/tile_rect_merge.h"

namespace engine {

// The ground of a tile map: the solid cells of a grid merged into few boxes
// (MergeSolidCells), all on one body. The stage loader feeds it one map layer.
class TilemapCollider2D : public Collider2D {
 public:
  TilemapCollider2D() { tileMap_ = true; }

  // The layer the merged boxes are on, whatever the object's layer. Default "Ground".
  std::string layerName = "Ground";

  // Grid of width × height cells, row-major with row 0 at the top (Tiled's order), true
  // = solid. cellSize is one cell's world size (> 0); origin is the local position of
  // the top-left corner of cell (0, 0): cell (x, y) covers local x in
  // [origin.x + x·w, origin.x + (x+1)·w] and y in [origin.y − (y+1)·h, origin.y − y·h].
  // A wrong cell count is logged and leaves the collider empty. Cost: O(cells).
  void SetCells(int width, int height, const std::vector<bool>& cells, Vec2 cellSize,
                Vec2 origin);

  // The merged boxes in cell units, for tools and tests.
  const std::vector<CellRect>& rects() const { return rects_; }

  int physicsLayer() const override;

 protected:
  void BuildFixtures(const Affine2& toBody) override;

 private:
  std::vector<CellRect> rects_;
  Vec2 cellSize_{1.0f, 1.0f};
  Vec2 origin_{};
  mutable int resolvedRevision_ = -1;
  mutable std::string resolvedName_;
  mutable int resolvedLayer_ = -1;
};

}  // namespace engine

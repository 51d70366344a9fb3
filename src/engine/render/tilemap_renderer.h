#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite_sheet.h"

namespace engine {

// Draws a grid of tiles from a tileset sheet. The grid matches TilemapCollider2D's:
// `width` × `height` cells, row-major with row 0 at the top; cell (x, y) covers local x
// in [origin.x + x·w, origin.x + (x+1)·w] and y in [origin.y − (y+1)·h, origin.y − y·h]
// for cellSize (w, h). A cell holds a frame index of `tileset`, or kEmpty.
// Only cells inside the camera's view are drawn, so long stages cost what is on screen.
class TilemapRenderer final : public Component {
 public:
  static constexpr int kEmpty = -1;

  SpriteSheetPtr tileset;
  int width = 0;
  int height = 0;
  std::vector<int> tiles;  // width × height frame indexes
  Vec2 cellSize{1.0f, 1.0f};  // world units
  Vec2 origin;                // local position of the top-left corner of cell (0, 0)
  Color color = Color::White();
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  // kEmpty outside the grid.
  int TileAt(int x, int y) const;
  void SetTile(int x, int y, int frame);
};

}  // namespace engine

/*
 * Registers a tilemap's fields by name and gives bounds-checked access to its row-major tile
 * array, which may be shorter than width × height until SetTile resizes it.
 */
#include "engine/render/tilemap_renderer.h"

#include "engine/core/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TilemapRenderer, Field("tileset", &TilemapRenderer::tileset),
                          Field("width", &TilemapRenderer::width), Field("height", &TilemapRenderer::height),
                          Field("tiles", &TilemapRenderer::tiles), Field("cellSize", &TilemapRenderer::cellSize),
                          Field("origin", &TilemapRenderer::origin), Field("color", &TilemapRenderer::color),
                          Field("sortingLayer", &TilemapRenderer::sortingLayer),
                          Field("sortingOrder", &TilemapRenderer::sortingOrder));

int TilemapRenderer::TileAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return kEmpty;
  // With a width of 4, cell (1, 2) is index 2 × 4 + 1 = 9. An index past the end of a short array
  // reads as kEmpty.
  size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  return index < tiles.size() ? tiles[index] : kEmpty;
}

void TilemapRenderer::SetTile(int x, int y, int frame) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Resizing keeps the indexes in array order, so after a change of width the old frames land in
  // other cells.
  if (tiles.size() != count) tiles.resize(count, kEmpty);
  tiles[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = frame;
}

}  // namespace engine

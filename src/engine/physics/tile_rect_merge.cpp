#include "engine/physics/tile_rect_merge.h"

#include <cstddef>

namespace engine {

std::vector<CellRect> MergeSolidCells(int width, int height, const std::vector<bool>& cells) {
  std::vector<CellRect> done;
  if (width <= 0 || height <= 0) return done;
  if (cells.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return done;

  // Rectangles still growing downwards: they end on the row above the current one.
  std::vector<CellRect> open;
  std::vector<CellRect> next;
  for (int y = 0; y < height; ++y) {
    next.clear();
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    int x = 0;
    while (x < width) {
      if (!cells[row + static_cast<size_t>(x)]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && cells[row + static_cast<size_t>(x)]) ++x;
      CellRect run{start, y, x - start, 1};
      // Open rectangles are sorted by x and disjoint, so a linear search is enough here;
      // rows of a stage hold only a few runs.
      for (CellRect& candidate : open) {
        if (candidate.width > 0 && candidate.x == run.x && candidate.width == run.width) {
          run.y = candidate.y;
          run.height = candidate.height + 1;
          candidate.width = 0;  // taken over by this row
          break;
        }
      }
      next.push_back(run);
    }
    for (const CellRect& rect : open) {
      if (rect.width > 0) done.push_back(rect);
    }
    open.swap(next);
  }
  for (const CellRect& rect : open) done.push_back(rect);
  return done;
}

}  // namespace engine

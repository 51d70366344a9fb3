#pragma once

#include <vector>

namespace engine {

// A rectangle of whole cells: columns [x, x + width), rows [y, y + height).
struct CellRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const CellRect&) const = default;
};

// Covers exactly the solid cells of a width × height grid (row-major, index y * width + x)
// with few non-overlapping rectangles: each row is cut into maximal runs of solid cells,
// then runs with the same columns in consecutive rows are stacked into one rectangle.
// A stage's ground (long floors, thick walls) comes out as a handful of boxes instead of
// thousands of tile squares, which keeps the broad phase small and stops the cat from
// catching on the seams between tiles. Returns nothing when `cells` has the wrong size.
// Cost: O(width × height).
std::vector<CellRect> MergeSolidCells(int width, int height, const std::vector<bool>& cells);

}  // namespace engine

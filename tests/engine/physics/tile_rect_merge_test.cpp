/*
 * Checks the merging of solid grid cells into rectangles by painting the result back onto the
 * grid: solid cells must be covered exactly once and empty ones not at all. The expected number of
 * rectangles is fixed for each picture, and cell counts that do not fit the size must give
 * nothing.
 */
#include "engine/physics/tile_rect_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Cells are stored row by row from the top, so (x, y) is at y * width + x.
struct Grid {
  int width = 0;
  int height = 0;
  std::vector<bool> cells;
};

// Rows top to bottom, '#' solid.
Grid Parse(const std::vector<std::string>& rows) {
  Grid grid;
  grid.height = static_cast<int>(rows.size());
  // The first row sets the width, so the rows of a picture must be equally long.
  grid.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const auto& row : rows) {
    for (char c : row) grid.cells.push_back(c == '#');
  }
  return grid;
}

struct MergeCase {
  const char* name;
  std::vector<std::string> rows;
  size_t expectedRects;
};

class TileRectMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(TileRectMerge, CoversExactlyTheSolidCellsOnceWithFewRects) {
  const Grid grid = Parse(GetParam().rows);
  const auto rects = MergeSolidCells(grid.width, grid.height, grid.cells);
  EXPECT_EQ(rects.size(), GetParam().expectedRects);

  std::vector<int> cover(grid.cells.size(), 0);
  for (const auto& r : rects) {
    // These bounds keep the painting below inside the cover array.
    ASSERT_GT(r.width, 0);
    ASSERT_GT(r.height, 0);
    ASSERT_LE(r.x + r.width, grid.width);
    ASSERT_LE(r.y + r.height, grid.height);
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) ++cover[static_cast<size_t>(y * grid.width + x)];
    }
  }
  for (size_t i = 0; i < cover.size(); ++i) {
    EXPECT_EQ(cover[i], grid.cells[i] ? 1 : 0) << "cell " << i;
  }
}

// Runs join downwards only if they span the same columns. The last grid gives two blocks 2 high,
// the full row, then two single runs: 5.
INSTANTIATE_TEST_SUITE_P(
    Grids, TileRectMerge,
    testing::Values(
        MergeCase{"Empty", {"....", "...."}, 0},
        MergeCase{"SingleCell", {"...", ".#.", "..."}, 1},
        MergeCase{"FullBlock", {"#####", "#####", "#####"}, 1},
        MergeCase{"LongFloor", {"........", "........", "########"}, 1},
        MergeCase{"FloorWithGap", {"........", "###..###"}, 2},
        MergeCase{"Staircase", {"...#", "..##", ".###", "####"}, 4},
        MergeCase{"PillarOnFloor", {"..#..", "..#..", "#####"}, 2},
        MergeCase{"Checker", {"#.#", ".#.", "#.#"}, 5},
        MergeCase{"TwoWallsAndFloor", {"#...#", "#...#", "#####"}, 3},
        MergeCase{"RunsOnlyStackWithSameColumns", {"##.##", "##.##", "#####", "##.##"}, 5}),
    [](const testing::TestParamInfo<MergeCase>& p) { return p.param.name; });

TEST(TileRectMergeInput, WrongCellCountGivesNothing) {
  EXPECT_TRUE(MergeSolidCells(3, 3, std::vector<bool>(8, true)).empty());
  EXPECT_TRUE(MergeSolidCells(-1, 3, {}).empty());
}

}  // namespace
}  // namespace engine

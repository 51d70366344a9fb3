// The autopilot's column masks: a box's rows and columns asked at once give what a look
// at each of its cells gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "autoplay/autopilot_shared.h"

namespace {

// Each cell of the box in turn.
bool AnyCell(const std::vector<uint64_t>& columns, int left, int right, int top, int bottom) {
  for (int k = left; k <= right; ++k) {
    for (int r = top; r <= bottom; ++r) {
      if ((columns[static_cast<std::size_t>(k)] >> r & 1u) != 0) return true;
    }
  }
  return false;
}

TEST(AutopilotMasks, RowSpanHoldsExactlyTheRowsAsked) {
  for (int top = 0; top < 64; ++top) {
    for (int bottom = top; bottom < 64; ++bottom) {
      const uint64_t span = autopilot::RowSpan(top, bottom);
      for (int r = 0; r < 64; ++r) {
        ASSERT_EQ((span >> r & 1u) != 0, r >= top && r <= bottom) << top << ".." << bottom << " row " << r;
      }
    }
  }
}

TEST(AutopilotMasks, ABoxAskedAtOnceAnswersAsItsCellsOneByOne) {
  const struct {
    int cols;
    int rows;
    double filled;  // the share of cells with something in them
  } kGrids[] = {{1, 1, 0.5}, {3, 64, 0.02}, {30, 18, 0.1}, {28, 64, 0.3}, {8, 63, 0.9}};
  std::mt19937 random(7);
  for (const auto& grid : kGrids) {
    std::vector<uint64_t> columns(static_cast<std::size_t>(grid.cols), 0);
    std::bernoulli_distribution cell(grid.filled);
    for (auto& column : columns) {
      for (int r = 0; r < grid.rows; ++r) {
        if (cell(random)) column |= uint64_t{1} << r;
      }
    }
    int hits = 0;
    int misses = 0;
    for (int left = 0; left < grid.cols; ++left) {
      for (int right = left; right < grid.cols && right < left + 4; ++right) {
        for (int top = 0; top < grid.rows; ++top) {
          for (int bottom = top; bottom < grid.rows && bottom < top + 4; ++bottom) {
            const bool expected = AnyCell(columns, left, right, top, bottom);
            ASSERT_EQ(autopilot::AnyIn(columns, left, right, top, bottom), expected)
                << grid.cols << "x" << grid.rows << ": columns " << left << ".." << right << " rows " << top << ".."
                << bottom;
            (expected ? hits : misses) += 1;
          }
        }
      }
    }
    // The random grids hold both answers, except the one-cell grid may hold one.
    if (grid.cols * grid.rows > 1) {
      EXPECT_GT(hits, 0);
      EXPECT_GT(misses, 0);
    }
  }
}

}  // namespace

#include "engine/render/cover_mask.h"

#include <gtest/gtest.h>

#include <random>

namespace engine {
namespace {

// Two opaque cells side by side and one below, at offsets that fall inside a 64-bit
// word: what they cover together, to the pixel.
TEST(CoverMask, CoversTheUnionOfRectsToThePixel) {
  CoverMask mask;
  mask.Reset(200, 100);
  mask.Add({3, 5, 61, 64});   // x 3..63
  mask.Add({64, 5, 67, 64});  // x 64..130: meets the first across a word's edge
  mask.Add({3, 69, 120, 20});  // x 3..122
  struct Case {
    SDL_Rect rect;
    bool covered;
  };
  const Case cases[] = {
      {{3, 5, 128, 64}, true},     // both cells exactly
      {{40, 20, 60, 60}, true},    // across the seam of the two and the one below
      {{2, 5, 10, 10}, false},     // a column left of them
      {{120, 60, 11, 20}, false},  // the lower cell ends at x 122: the corner right of it is bare
      {{130, 5, 1, 64}, true},     // the last column of the second cell
      {{131, 5, 1, 1}, false},
      {{3, 89, 1, 1}, false},      // the row under the lower cell
      {{-20, -20, 10, 10}, true},  // outside the viewport: nothing there to draw
      {{195, 90, 20, 20}, false},  // partly outside, the inside part bare
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask.Covers(c.rect), c.covered) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
  }
  EXPECT_FALSE(mask.Full());
  mask.Add({-10, -10, 300, 300});
  EXPECT_TRUE(mask.Full());
  mask.Reset(200, 100);
  EXPECT_FALSE(mask.Covers({40, 20, 1, 1})) << "Reset clears";
}

// Random rects against a plain per-pixel array.
TEST(CoverMask, AgreesWithAPixelArray) {
  std::mt19937 random(7);
  const int width = 150;
  const int height = 40;
  CoverMask mask;
  mask.Reset(width, height);
  std::vector<bool> pixels(static_cast<size_t>(width * height), false);
  auto randomRect = [&] {
    std::uniform_int_distribution<int> x(-10, width), y(-10, height), size(1, 70);
    return SDL_Rect{x(random), y(random), size(random), size(random) / 3 + 1};
  };
  for (int i = 0; i < 300; ++i) {
    const SDL_Rect r = randomRect();
    bool expected = true;
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y) {
      for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) {
        expected = expected && pixels[static_cast<size_t>(y * width + x)];
      }
    }
    ASSERT_EQ(mask.Covers(r), expected) << "query " << i;
    if (i % 3 == 0) {
      mask.Add(r);
      for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y) {
        for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) pixels[static_cast<size_t>(y * width + x)] = true;
      }
    }
  }
}

}  // namespace
}  // namespace engine

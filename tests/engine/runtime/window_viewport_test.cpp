/*
 * Checks how a window size becomes the rectangle the game is drawn in. Sizes between 4:3 and 2.4:1
 * are used whole; others get centred bars.
 */
#include <gtest/gtest.h>

#include "engine/runtime/window.h"

namespace engine {
namespace {

struct ViewportCase {
  const char* name;
  int width;
  int height;
  SDL_Rect view;
};

class Viewport : public testing::TestWithParam<ViewportCase> {};

TEST_P(Viewport, KeepsAnAllowedAspect) {
  SDL_Rect v = Window::ViewportFor(GetParam().width, GetParam().height);
  EXPECT_EQ(v.x, GetParam().view.x);
  EXPECT_EQ(v.y, GetParam().view.y);
  EXPECT_EQ(v.w, GetParam().view.w);
  EXPECT_EQ(v.h, GetParam().view.h);
}

// At 720x1280 the height becomes 720 / (4/3) = 540, leaving (1280 - 540) / 2 = 370 above. At
// 3440x1000 the width becomes 1000 * 2.4 = 2400, with 520 each side. An odd remainder rounds down:
// 25 / 2 gives 12.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Viewport,
    testing::Values(ViewportCase{"DesignSize", 1280, 720, {0, 0, 1280, 720}},
                    ViewportCase{"HiDpiDesign", 2560, 1440, {0, 0, 2560, 1440}},
                    ViewportCase{"FourByThreeFits", 1024, 768, {0, 0, 1024, 768}},
                    ViewportCase{"TallIsLetterboxed", 720, 1280, {0, 370, 720, 540}},
                    ViewportCase{"UltraWideIsPillarboxed", 3440, 1000, {520, 0, 2400, 1000}},
                    ViewportCase{"NineHundredBySevenHundredIsLetterboxed", 900, 700, {0, 12, 900, 675}},
                    ViewportCase{"TwelveEightyByFourHundredIsPillarboxed", 1280, 400, {160, 0, 960, 400}},
                    ViewportCase{"TwoPointFourFits", 1200, 500, {0, 0, 1200, 500}},
                    ViewportCase{"Empty", 0, 0, {0, 0, 1, 1}}),
    [](const testing::TestParamInfo<ViewportCase>& p) { return p.param.name; });

}  // namespace
}  // namespace engine

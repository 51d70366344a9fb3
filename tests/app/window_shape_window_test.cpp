// The game in a real window (under Xvfb) of shapes outside 4:3 to 2.4:1: the view is
// letterboxed or pillarboxed with bars of one colour, the picture inside is the one a
// window of the allowed shape shows (nothing stretched), and --window sets the size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/view_fit.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded != nullptr) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  SDL_Color At(int x, int y) const {
    Uint32 v = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
    return SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
  }
};

bool IsBar(SDL_Color c) {
  const SDL_Color bar = engine::ViewFit::kBarColor;
  return c.r == bar.r && c.g == bar.g && c.b == bar.b;
}

struct ShapeCase {
  const char* name;
  int width;
  int height;
  SDL_Rect view;  // where the game view must sit
};

class WindowShape : public testing::TestWithParam<ShapeCase> {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
    dir = fs::temp_directory_path() /
          ("catdash_window_shape_" + std::to_string(::getpid()) + "_" + std::string(GetParam().name));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  // The stage list after its fade-in, as a PNG of the whole window.
  fs::path Shot(const std::string& size, bool headless, const std::string& file) {
    fs::path out = dir / file;
    std::string args = "--data-dir '" + (dir / "data").string() + "' --lang EN --scene StageList --window " + size +
                       " --screenshot 1.5:'" + out.string() + "' --seconds 1.6" + (headless ? " --headless" : "");
    test::RunResult run = test::RunBinary(test::BuildBinary("catdash"), args);
    EXPECT_EQ(run.status, 0) << run.output;
    return out;
  }
  fs::path dir;
};

TEST_P(WindowShape, BarsOfOneColourFrameAnUnstretchedView) {
  const ShapeCase& c = GetParam();
  Picture window(Shot(std::to_string(c.width) + "x" + std::to_string(c.height), false, "window.png"));
  ASSERT_NE(window.surface, nullptr) << IMG_GetError();
  // --window set the size, and the picture is the whole window, bars included.
  ASSERT_EQ(window.surface->w, c.width);
  ASSERT_EQ(window.surface->h, c.height);

  // Every pixel outside the view is the one bar colour; the view's own edge rows and
  // columns are not.
  int barPixels = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      bool inside = x >= c.view.x && x < c.view.x + c.view.w && y >= c.view.y && y < c.view.y + c.view.h;
      if (inside) continue;
      ++barPixels;
      ASSERT_TRUE(IsBar(window.At(x, y))) << x << "," << y;
    }
  }
  EXPECT_GT(barPixels, 0);
  int edgeBars = 0;
  for (int x = c.view.x; x < c.view.x + c.view.w; ++x) {
    edgeBars += IsBar(window.At(x, c.view.y)) + IsBar(window.At(x, c.view.y + c.view.h - 1));
  }
  for (int y = c.view.y; y < c.view.y + c.view.h; ++y) {
    edgeBars += IsBar(window.At(c.view.x, y)) + IsBar(window.At(c.view.x + c.view.w - 1, y));
  }
  EXPECT_LT(edgeBars, (c.view.w + c.view.h) / 10) << "the view does not reach its edges";

  // Unstretched: the view holds the picture a window of exactly its shape gets.
  Picture native(Shot(std::to_string(c.view.w) + "x" + std::to_string(c.view.h), true, "native.png"));
  ASSERT_NE(native.surface, nullptr) << IMG_GetError();
  ASSERT_EQ(native.surface->w, c.view.w);
  ASSERT_EQ(native.surface->h, c.view.h);
  double difference = 0.0;
  for (int y = 0; y < c.view.h; ++y) {
    for (int x = 0; x < c.view.w; ++x) {
      SDL_Color a = window.At(c.view.x + x, c.view.y + y);
      SDL_Color b = native.At(x, y);
      difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  }
  double mean = difference / (3.0 * c.view.w * c.view.h);
  // Drifting clouds and the real clock move a few pixels; a stretch moves everything.
  EXPECT_LT(mean, 6.0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowShape,
    testing::Values(ShapeCase{"TallIsLetterboxed", 900, 700, {0, 12, 900, 675}},
                    ShapeCase{"WideIsPillarboxed", 1280, 400, {160, 0, 960, 400}}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

}  // namespace

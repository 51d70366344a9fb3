#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/render/chunk_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_renderer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path Dir() {
  fs::path dir = fs::temp_directory_path() / ("catdash-chunk-regions-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// A 1000 x 500 picture with detail everywhere: stripes of four colours, a translucent
// circle and a curve across them.
std::string WriteBackground() {
  const fs::path file = Dir() / "background.svg";
  std::ofstream out(file);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"500\" viewBox=\"0 0 1000 500\">";
  const char* colours[] = {"#3060c0", "#c06030", "#30c060", "#c0c030"};
  for (int i = 0; i < 20; ++i) {
    out << "<rect x=\"" << i * 50 << "\" y=\"0\" width=\"50\" height=\"500\" fill=\"" << colours[i % 4] << "\"/>";
  }
  out << "<circle cx=\"497.3\" cy=\"251.7\" r=\"133.1\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>"
      << "<path d=\"M10 400 C 300 100, 700 600, 990 300\" stroke=\"#000000\" stroke-width=\"7\" fill=\"none\"/>"
      << "</svg>";
  return file.string();
}

// Four frames side by side, 1024 x 1024 each, each of its own colour with a stripe.
std::string WriteSheet() {
  const fs::path file = Dir() / "sheet.svg";
  std::ofstream out(file);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"1024\" viewBox=\"0 0 4096 1024\">";
  const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00"};
  for (int i = 0; i < 4; ++i) {
    out << "<rect x=\"" << i * 1024 << "\" y=\"0\" width=\"1024\" height=\"1024\" fill=\"" << colours[i] << "\"/>"
        << "<rect x=\"" << i * 1024 + 300.5 << "\" y=\"100\" width=\"11\" height=\"800\" fill=\"#000000\"/>";
  }
  out << "</svg>";
  return file.string();
}

// How two pictures differ: the pixels off by more than one step in a channel, and the
// largest step.
struct Difference {
  int pixels = 0;
  int most = 0;
};
Difference Compare(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  Difference d;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
    }
    d.pixels += most > 1 ? 1 : 0;
    d.most = std::max(d.most, most);
  }
  return d;
}

class ChunkRegionsTest : public testing::Test {
 protected:
  void SetUp() override {
    target = OffscreenTarget::Create(640, 360);
    ASSERT_NE(target, nullptr);
    cache = std::make_unique<TextureCache>(target->renderer());
    chunks = std::make_unique<ChunkCache>(*cache);
    chunks->SetRegionalMinPixels(0);  // every chunked picture made by regions
  }
  void EndFrame() {
    SDL_RenderFlush(target->renderer());
    chunks->EndFrame();
    cache->EndFrame();
  }
  std::vector<Uint32> Pixels() {
    SDL_RenderFlush(target->renderer());
    const SDL_Surface* s = target->surface();
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      out.insert(out.end(), row, row + s->w);
    }
    return out;
  }
  void Clear() {
    SDL_SetRenderDrawColor(target->renderer(), 20, 20, 20, 255);
    SDL_RenderClear(target->renderer());
  }
  static constexpr SDL_Color kWhite{255, 255, 255, 255};
  const SDL_Rect clip{0, 0, 640, 360};
  std::unique_ptr<OffscreenTarget> target;
  std::unique_ptr<TextureCache> cache;
  std::unique_ptr<ChunkCache> chunks;
};

struct Placement {
  SDL_Rect dst;
  bool flipX;
  bool flipY;
};

TEST_F(ChunkRegionsTest, AMadeInRegionsPictureDrawsTheSamePixelsAsTheWholeOne) {
  const std::string file = WriteBackground();
  const Placement cases[] = {
      {{-700, -300, 2000, 1000}, false, false},  // larger than the view, its middle shown
      {{-1350, -20, 2000, 1000}, true, false},   // mirrored, its right edge in view
      {{-91, -517, 1603, 801}, false, true},     // an odd size, flipped upside down
  };
  for (const Placement& c : cases) {
    chunks = std::make_unique<ChunkCache>(*cache);  // a first picture of its size, not the last one scaled
    chunks->SetRegionalMinPixels(0);
    Clear();
    ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, c.dst, kWhite, c.flipX, c.flipY, clip));
    const std::vector<Uint32> regional = Pixels();
    EndFrame();

    TextureCache wholeCache(target->renderer());
    ChunkCache whole(wholeCache);
    whole.SetRegionalMinPixels(INT64_MAX);
    Clear();
    ASSERT_TRUE(whole.DrawSvg(target->renderer(), file, c.dst, kWhite, c.flipX, c.flipY, clip));
    const std::vector<Uint32> ref = Pixels();
    const Difference d = Compare(regional, ref);
    EXPECT_EQ(d.pixels, 0) << "at " << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x" << c.dst.h;
  }
}

// 512 x 256: a sky whose colour changes only downwards on the left, one colour on the
// right, and a translucent circle across the middle.
std::string WriteSky(const std::string& name, const char* right) {
  const fs::path file = Dir() / name;
  std::ofstream out(file);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"256\" viewBox=\"0 0 512 256\">"
      << "<defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0\" stop-color=\"#2060e0\"/>"
      << "<stop offset=\"1\" stop-color=\"#e0f0ff\"/></linearGradient></defs>"
      << "<rect x=\"0\" y=\"0\" width=\"256\" height=\"256\" fill=\"url(#g)\"/>"
      << "<rect x=\"256\" y=\"0\" width=\"256\" height=\"256\" fill=\"" << right << "\"/>"
      << "<circle cx=\"256\" cy=\"128\" r=\"40\" fill=\"#ffffff\" fill-opacity=\"0.5\"/></svg>";
  return file.string();
}

TEST_F(ChunkRegionsTest, CellsOfTheSamePixelsShareOneTexture) {
  const std::string sky = WriteSky("sky.svg", "#308030");
  const std::string other = WriteSky("other.svg", "#308030");  // the same art under another name
  chunks->SetRegionalMinPixels(INT64_MAX);  // whole pictures: every cell made
  const SDL_Rect dst{0, 0, 512, 256};
  Clear();
  ASSERT_TRUE(chunks->DrawSvg(target->renderer(), sky, dst, kWhite, false, false, clip));
  const std::vector<Uint32> drawn = Pixels();
  EndFrame();
  // 8 x 4 cells: the gradient's rows of cells one texture each, the plain half one, the
  // circle's four cells their own.
  EXPECT_EQ(chunks->cellCount(), 32u);
  EXPECT_EQ(chunks->textureCount(), 4u + 1u + 4u);
  EXPECT_EQ(chunks->bytes(), (4u + 1u + 4u) * 64u * 64u * 4u);

  // The same pixels as the picture drawn whole, without cells.
  const CachedTexture& whole = cache->Get(sky, 1.0f);
  ASSERT_NE(whole.texture, nullptr);
  Clear();
  SDL_SetTextureBlendMode(whole.texture, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(target->renderer(), whole.texture, nullptr, &dst);
  EXPECT_EQ(Compare(drawn, Pixels()).pixels, 0);

  // Another picture of the same cells adds none; when the first goes, the second still
  // draws with the textures they shared, and they go with the last of them.
  ASSERT_TRUE(chunks->DrawSvg(target->renderer(), other, SDL_Rect{0, 100, 512, 256}, kWhite, false, false, clip));
  EndFrame();
  EXPECT_EQ(chunks->cellCount(), 64u);
  EXPECT_EQ(chunks->textureCount(), 9u);
  for (uint64_t frame = 0; frame <= ChunkCache::kIdleFrames + 1; ++frame) {
    Clear();
    ASSERT_TRUE(chunks->DrawSvg(target->renderer(), other, dst, kWhite, false, false, clip));
    EndFrame();
  }
  EXPECT_EQ(chunks->pictureCount(), 1u) << "the first picture went idle";
  EXPECT_EQ(chunks->textureCount(), 9u);
  Clear();
  ASSERT_TRUE(chunks->DrawSvg(target->renderer(), other, dst, kWhite, false, false, clip));
  EXPECT_EQ(Compare(drawn, Pixels()).pixels, 0);
  EndFrame();
  for (uint64_t frame = 0; frame <= ChunkCache::kIdleFrames + 1; ++frame) EndFrame();
  EXPECT_EQ(chunks->textureCount(), 0u);
  EXPECT_EQ(chunks->bytes(), 0u);
}

TEST_F(ChunkRegionsTest, OnlyTheCellsNearTheViewAreMade) {
  const std::string file = WriteBackground();
  const SDL_Rect dst{-1000, -800, 4000, 2000};  // 62 x 31 cells, the view sees 10 x 6 of them
  ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, dst, kWhite, false, false, clip));
  EndFrame();
  const size_t wholeCells = static_cast<size_t>((4000 + 63) / 64) * ((2000 + 63) / 64);
  // The view's cells and those of the tiles around them, far fewer than the whole.
  const int tile = ChunkCache::kTileCells * ChunkCache::kCellSize;
  const size_t nearCells =
      static_cast<size_t>((640 + 2 * (tile + ChunkCache::kKeepPixels)) / 64) * ((360 + 2 * (tile + ChunkCache::kKeepPixels)) / 64);
  EXPECT_GT(chunks->cellCount(), 0u);
  EXPECT_LE(chunks->cellCount(), nearCells);
  EXPECT_LT(chunks->cellCount() * 4, wholeCells);
  EXPECT_LE(chunks->bytes(), nearCells * 64 * 64 * 4);

  // Scrolled far along: the cells left behind go, the memory stays about the view's.
  for (int x = -1000; x >= -3300; x -= 40) {
    ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, SDL_Rect{x, -800, 4000, 2000}, kWhite, false, false, clip));
    EndFrame();
  }
  EXPECT_LE(chunks->cellCount(), nearCells);
  EXPECT_LE(chunks->bytes(), nearCells * 64 * 64 * 4);
}

TEST_F(ChunkRegionsTest, ASizeChangeKeepsTheOldPictureDrawnUntilTheNewOneCoversTheView) {
  const std::string file = WriteBackground();
  SDL_Rect dst{-700, -300, 2000, 1000};
  ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, dst, kWhite, false, false, clip));
  EndFrame();
  const uint64_t first = cache->rasterisations();
  // A zoom: a new size every frame, then one that holds until the worker has made it.
  size_t mostPictures = 0;
  const int held = 20 + ChunkCache::kStableFrames + 2;  // by then the new size is being made
  for (int step = 0; step < held || (chunks->pictureCount() > 1 && step < 600); ++step) {
    if (step < 20) dst = SDL_Rect{-700 + step * 10, -300 + step * 5, 2000 - step * 20, 1000 - step * 10};
    chunks->ResetCounts();
    Clear();
    ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, dst, kWhite, false, false, clip));
    // Every frame shows the whole view: the old picture scaled, or the new one whole.
    const std::vector<Uint32> shown = Pixels();
    int background = 0;
    for (Uint32 p : shown) background += (p & 0xFFFFFF) == 0x141414 ? 1 : 0;
    ASSERT_EQ(background, 0) << "a hole in the picture at step " << step;
    EndFrame();
    mostPictures = std::max(mostPictures, chunks->pictureCount());
    if (step >= 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LE(mostPictures, 2u) << "no more than the old size and the new one";
  EXPECT_EQ(chunks->pictureCount(), 1u) << "the old size went once the new one covered the view";
  EXPECT_GT(cache->rasterisations(), first) << "the size that held was made";
  // And the new one is the exact size: drawn 1:1, as the whole picture would be.
  Clear();
  ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, dst, kWhite, false, false, clip));
  const std::vector<Uint32> regional = Pixels();
  TextureCache wholeCache(target->renderer());
  ChunkCache whole(wholeCache);
  whole.SetRegionalMinPixels(INT64_MAX);
  Clear();
  ASSERT_TRUE(whole.DrawSvg(target->renderer(), file, dst, kWhite, false, false, clip));
  const Difference d = Compare(regional, Pixels());
  EXPECT_EQ(d.pixels, 0);
}

TEST_F(ChunkRegionsTest, ASmallPartOfALargeSheetIsRasterisedAlone) {
  const std::string file = WriteSheet();
  const Rect frame{2048.0f, 0.0f, 1024.0f, 1024.0f};  // the blue one
  const CachedTexture& part = cache->Get(file, 1.0f, frame);
  ASSERT_NE(part.texture, nullptr);
  EXPECT_LE(part.pixelWidth, 1024 + 2) << "the frame and a pixel around it, not the sheet";
  EXPECT_LE(part.pixelHeight, 1024 + 1);
  EXPECT_NEAR(part.originX, 2047.0f, 1.0f);
  EXPECT_NEAR(part.originY, 0.0f, 1e-3f);
  // Its pixels: the frame's colour where the frame is, its stripe where the stripe is.
  SDL_Texture* probe = SDL_CreateTexture(target->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 1);
  ASSERT_NE(probe, nullptr);
  SDL_SetRenderTarget(target->renderer(), probe);
  SDL_SetTextureBlendMode(part.texture, SDL_BLENDMODE_NONE);
  const int inFrame = static_cast<int>(2048.0f - part.originX) + 100;
  const int inStripe = static_cast<int>(2048.0f + 305.0f - part.originX);
  SDL_Rect from[2] = {{inFrame, 500, 1, 1}, {inStripe, 500, 1, 1}};
  for (int i = 0; i < 2; ++i) {
    SDL_Rect to{i, 0, 1, 1};
    SDL_RenderCopy(target->renderer(), part.texture, &from[i], &to);
  }
  Uint32 read[4] = {};
  ASSERT_EQ(SDL_RenderReadPixels(target->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, read, 16), 0);
  SDL_SetRenderTarget(target->renderer(), nullptr);
  SDL_DestroyTexture(probe);
  EXPECT_EQ(read[0] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(read[1] & 0xFFFFFF, 0x000000u);

  // A small sheet, or a part that is most of it, keeps the one raster of the whole.
  const CachedTexture& most = cache->Get(file, 1.0f, Rect{0.0f, 0.0f, 3072.0f, 1024.0f});
  EXPECT_EQ(most.pixelWidth, 4096);
  const CachedTexture& small = cache->Get(file, 0.25f, frame);
  EXPECT_EQ(small.pixelWidth, 1024);
}

TEST_F(ChunkRegionsTest, ARasterOnlyBakedFromGoesFirstWhenMemoryIsShort) {
  const std::string sheet = WriteSheet();
  const std::string other = WriteBackground();
  cache->SetBudget(10u << 20);  // the sheet's part (4 MB) fits, not with the other one's 8 MB
  const CachedTexture& part = cache->Get(sheet, 1.0f, Rect{0.0f, 0.0f, 1024.0f, 1024.0f});
  ASSERT_NE(part.texture, nullptr);
  cache->Release(part.texture);  // copied into a baked picture
  const CachedTexture& next = cache->Get(other, 2.0f);
  ASSERT_NE(next.texture, nullptr);
  EXPECT_EQ(cache->Size(), 1u) << "the released raster made room in the same frame";
  EXPECT_LE(cache->bytes(), cache->budget());

  // One drawn as well as baked from in the frame stays.
  const CachedTexture& again = cache->Get(sheet, 1.0f, Rect{0.0f, 0.0f, 1024.0f, 1024.0f});
  SDL_Texture* kept = again.texture;
  cache->Get(sheet, 1.0f, Rect{0.0f, 0.0f, 1024.0f, 1024.0f});
  cache->Release(kept);
  cache->Get(other, 3.0f);
  EXPECT_EQ(cache->Get(sheet, 1.0f, Rect{0.0f, 0.0f, 1024.0f, 1024.0f}).texture, kept);
}

TEST_F(ChunkRegionsTest, BakedTexturesCountInTheBudget) {
  SDL_Texture* baked = SDL_CreateTexture(target->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 100, 50);
  ASSERT_NE(baked, nullptr);
  const size_t before = cache->bytes();
  cache->StoreBaked(this, 1, baked);
  EXPECT_EQ(cache->bytes(), before + 100 * 50 * 4);
  SDL_Texture* replaced = SDL_CreateTexture(target->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 10, 10);
  cache->StoreBaked(this, 2, replaced);
  EXPECT_EQ(cache->bytes(), before + 10 * 10 * 4);
  for (int i = 0; i <= TextureCache::kBakedKeepFrames + 1; ++i) cache->EndFrame();
  EXPECT_EQ(cache->bytes(), before) << "an unused baked texture is freed and no longer counted";
}

TEST_F(ChunkRegionsTest, APrewarmedRasterWaitsForItsSceneEvenOverTheBudget) {
  const std::string file = WriteBackground();
  cache->SetBudget(1);
  cache->Prewarm(file, 1.0f);
  for (int i = 0; i < 60 && cache->Size() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cache->EndFrame();
  }
  ASSERT_EQ(cache->Size(), 1u);
  for (int i = 0; i < 10; ++i) cache->EndFrame();  // the fade
  const uint64_t made = cache->rasterisations();
  EXPECT_NE(cache->Get(file, 1.0f).texture, nullptr);
  EXPECT_EQ(cache->rasterisations(), made) << "still there when the scene draws it";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ChunkRegionsTest, ArtDrawnNowAndThenIsNotMadeAgainEachTimeItComesBack) {
  const std::string file = WriteBackground();
  cache->SetBudget(1);  // everything is over budget
  cache->SetKeepRecentFrames(30);
  cache->Get(file, 1.0f);
  const uint64_t made = cache->rasterisations();
  for (int i = 0; i < 25; ++i) cache->EndFrame();  // not drawn for a while: still kept
  cache->Get(file, 1.0f);
  EXPECT_EQ(cache->rasterisations(), made);
  for (int i = 0; i < 32; ++i) cache->EndFrame();  // longer than that: freed for the budget
  EXPECT_EQ(cache->Size(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ChunkRegionsTest, APictureWhoseRootCannotBeNarrowedIsMadeWhole) {
  // A self-closing root cannot be given a view of one part: drawn the whole way instead.
  const fs::path file = Dir() / "plain.svg";
  std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\" "
                         "style=\"background:#ff0000\"/>";
  EXPECT_FALSE(cache->HasRegions(file.string()));
  EXPECT_TRUE(cache->HasRegions(WriteBackground()));
  chunks->DrawSvg(target->renderer(), file.string(), SDL_Rect{0, 0, 800, 400}, kWhite, false, false, clip);
  EndFrame();
  EXPECT_EQ(cache->rasterisations(), 1u) << "one whole raster, no regions asked for";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ChunkRegionsTest, AZoomAcrossTheRegionalSizeNeverShowsAPictureWithTilesMissing) {
  const std::string file = WriteBackground();
  chunks->SetRegionalMinPixels(1500LL * 750LL);  // 2000 x 1000 by regions, 1400 x 700 whole
  for (int step = 0; step < 60; ++step) {
    // First its right end in view; then, zoomed out at once, its left part, for which
    // the big picture has no tiles.
    const SDL_Rect dst = step < 10 ? SDL_Rect{-1300, -300, 2000, 1000} : SDL_Rect{0, -100, 1400, 700};
    Clear();
    ASSERT_TRUE(chunks->DrawSvg(target->renderer(), file, dst, kWhite, false, false, clip));
    int background = 0;
    for (Uint32 p : Pixels()) background += (p & 0xFFFFFF) == 0x141414 ? 1 : 0;
    ASSERT_EQ(background, 0) << "a hole in the picture at step " << step;
    EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace
}  // namespace engine

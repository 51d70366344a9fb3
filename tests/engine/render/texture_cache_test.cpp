#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/render/chunk_cache.h"
#include "engine/resources/resources.h"
#include "engine/runtime/scene_renderer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A 200 x 100 SVG; `opaque` fills it all, otherwise only its left half.
std::string WriteSvg(const std::string& name, bool opaque) {
  fs::path dir = fs::temp_directory_path() / ("catdash-texture-cache-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path file = dir / name;
  std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
                      << "<rect x=\"0\" y=\"0\" width=\"" << (opaque ? 200 : 100)
                      << "\" height=\"100\" fill=\"#3060c0\"/></svg>";
  return file.string();
}

class TextureCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    target = OffscreenTarget::Create(640, 360);
    ASSERT_NE(target, nullptr);
    cache = std::make_unique<TextureCache>(target->renderer());
  }
  // Lets the raster worker finish and hands its results to the cache.
  void SettleWorker() {
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      cache->EndFrame();
    }
  }
  std::unique_ptr<OffscreenTarget> target;
  std::unique_ptr<TextureCache> cache;
};

struct BucketCase {
  float wanted;
  float bucket;
};

TEST(TextureCacheBuckets, QuarterOctavesFromTheNearestLargerOne) {
  const BucketCase cases[] = {
      {1.0f, 1.0f},           {1.2f, 1.189207f},  // within the 2 % slack of 2^(1/4)
      {1.25f, 1.414214f},     {0.9f, 1.0f},       {0.5f, 0.5f},     {2.4f, 2.378414f},
      {3.7f, 4.0f},           {100.0f, TextureCache::kMaxScale},  {0.0001f, TextureCache::kMinScale},
  };
  for (const BucketCase& c : cases) {
    EXPECT_NEAR(TextureCache::RasterScaleFor(c.wanted), c.bucket, 1e-4f) << "wanted " << c.wanted;
  }
}

TEST_F(TextureCacheTest, AZoomDoesNotRasteriseAtEveryStep) {
  const std::string file = WriteSvg("zoom.svg", false);
  // The stage's zoom: 1.2 down to 0.9 texture pixels per unit in 1/64 steps.
  for (float scale = 1.2f; scale >= 0.9f; scale -= 1.0f / 64.0f) {
    const CachedTexture& t = cache->Get(file, scale);
    ASSERT_NE(t.texture, nullptr);
    // Always a bucket at or above what is drawn (or within the slack), never far off.
    EXPECT_GE(t.scale, scale * (1.0f - TextureCache::kBucketSlack) - 1e-4f);
    EXPECT_LE(t.scale, scale * 2.0f);
    cache->EndFrame();
  }
  SettleWorker();
  // 1.19 made at once, 1.0 on the worker while 1.19 served: not one per step.
  EXPECT_LE(cache->rasterisations(), 3u);
  EXPECT_NEAR(cache->Get(file, 0.9f).scale, 1.0f, 1e-4f);
}

TEST_F(TextureCacheTest, OpaqueArtIsMarkedForCopiesWithoutBlending) {
  const CachedTexture& full = cache->Get(WriteSvg("full.svg", true), 1.0f);
  const CachedTexture& half = cache->Get(WriteSvg("half.svg", false), 1.0f);
  ASSERT_NE(full.texture, nullptr);
  ASSERT_NE(half.texture, nullptr);
  EXPECT_TRUE(full.opaque);
  EXPECT_FALSE(half.opaque);
  EXPECT_EQ(full.pixelWidth, 200);
  EXPECT_FLOAT_EQ(full.nativeWidth, 200.0f);
}

// A picture of one colour all over (the dimming panel) is known as that colour once a
// raster of it exists, so it can be drawn as a fill; a picture with two colours is not.
TEST_F(TextureCacheTest, APictureOfOneColourIsKnownAsThatColour) {
  Resources resources;
  resources.SetRoots(Resources::DefaultRoots());
  EXPECT_EQ(cache->UniformColor(resources, "Sprites/Stage/UI/dim"), nullptr) << "not rasterised yet";
  ASSERT_NE(cache->GetResource(resources, "Sprites/Stage/UI/dim", 3.0f).texture, nullptr);
  const SDL_Color* dim = cache->UniformColor(resources, "Sprites/Stage/UI/dim");
  ASSERT_NE(dim, nullptr);
  EXPECT_NEAR(dim->r, 0x2a, 1);  // fill="#2a1f1a" fill-opacity="0.55", unpremultiplied
  EXPECT_NEAR(dim->g, 0x1f, 1);
  EXPECT_NEAR(dim->b, 0x1a, 1);
  EXPECT_NEAR(dim->a, 140, 1);
  ASSERT_NE(cache->GetResource(resources, "Sprites/Demo/panel", 1.0f).texture, nullptr);
  EXPECT_EQ(cache->UniformColor(resources, "Sprites/Demo/panel"), nullptr);
  EXPECT_EQ(cache->UniformColor(resources, "Sprites/No/such"), nullptr);
}

TEST_F(TextureCacheTest, StaysWithinItsBudgetLeastRecentlyUsedFirst) {
  // Each raster is 200 x 100 x 4 = 80 kB at scale 1; room for two.
  cache->SetBudget(170'000);
  const std::string a = WriteSvg("a.svg", true);
  const std::string b = WriteSvg("b.svg", true);
  const std::string c = WriteSvg("c.svg", true);
  cache->Get(a, 1.0f);
  cache->EndFrame();
  cache->Get(b, 1.0f);
  cache->EndFrame();
  cache->Get(c, 1.0f);
  cache->Get(b, 1.0f);
  cache->EndFrame();
  EXPECT_LE(cache->bytes(), cache->budget());
  EXPECT_EQ(cache->Size(), 2u);
  const uint64_t before = cache->rasterisations();
  cache->Get(b, 1.0f);
  cache->Get(c, 1.0f);
  EXPECT_EQ(cache->rasterisations(), before) << "b and c stayed";
  cache->Get(a, 1.0f);
  EXPECT_EQ(cache->rasterisations(), before + 1) << "a, least recently used, went";
}

TEST_F(TextureCacheTest, WhatAFrameDrawsIsNeverFreedUnderIt) {
  cache->SetBudget(1);  // everything is over budget
  const std::string a = WriteSvg("kept.svg", true);
  const CachedTexture& t = cache->Get(a, 1.0f);
  SDL_Texture* texture = t.texture;
  cache->EndFrame();  // drawn in the frame that ends: kept
  EXPECT_EQ(cache->Get(a, 1.0f).texture, texture);
  cache->EndFrame();
  cache->EndFrame();  // not drawn in this one: freed
  EXPECT_EQ(cache->Size(), 0u);
}

TEST_F(TextureCacheTest, APrewarmedPictureIsReadyWithoutRasterisingInTheFrame) {
  const std::string file = WriteSvg("prewarm.svg", false);
  cache->Prewarm(file, 2.0f);
  SettleWorker();
  const uint64_t before = cache->rasterisations();
  EXPECT_EQ(before, 1u);
  const CachedTexture& t = cache->Get(file, 2.0f);
  EXPECT_NE(t.texture, nullptr);
  EXPECT_EQ(t.pixelWidth, 400);
  EXPECT_EQ(cache->rasterisations(), before);
}

TEST_F(TextureCacheTest, ChunkedPicturesSkipEmptyCellsAndCopyOpaqueOnesWithoutBlending) {
  ChunkCache chunks(*cache);
  SDL_Renderer* r = target->renderer();
  const std::string file = WriteSvg("chunk.svg", false);  // left half opaque, right half empty
  SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_Rect clip{0, 0, 640, 360};
  ASSERT_TRUE(chunks.DrawSvg(r, file, SDL_Rect{0, 0, 512, 256}, SDL_Color{255, 255, 255, 255}, false, false, clip));
  SDL_RenderFlush(r);
  // 512 x 256 in cells: the left half's cells opaque, the right half's empty.
  const int cells = (512 / ChunkCache::kCellSize) * (256 / ChunkCache::kCellSize);
  EXPECT_EQ(chunks.counts().opaque, cells / 2);
  EXPECT_EQ(chunks.counts().mixed, 0);
  EXPECT_EQ(chunks.counts().skipped, cells / 2);
  auto pixel = [&](int x, int y) {
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->surface()->pixels) + y * target->surface()->pitch + x * 4);
    SDL_Color c;
    SDL_GetRGBA(v, target->surface()->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  };
  EXPECT_EQ(pixel(100, 100).b, 0xc0) << "the opaque half is drawn";
  EXPECT_EQ(pixel(400, 100).r, 255) << "the empty half leaves what was there";
  EXPECT_GT(chunks.bytes(), 0u);
}

TEST_F(TextureCacheTest, AChunkedPictureIsNotMadeAgainWhileItsSizeMoves) {
  ChunkCache chunks(*cache);
  SDL_Renderer* r = target->renderer();
  const std::string file = WriteSvg("moving.svg", true);
  const SDL_Rect clip{0, 0, 640, 360};
  for (int w = 400; w < 460; w += 2) {  // a zoom: a new size every frame
    ASSERT_TRUE(chunks.DrawSvg(r, file, SDL_Rect{0, 0, w, w / 2}, SDL_Color{255, 255, 255, 255}, false, false, clip));
    chunks.EndFrame();
    cache->EndFrame();
  }
  EXPECT_EQ(cache->rasterisations(), 1u) << "the first picture, drawn scaled while the size moved";
  for (int i = 0; i < 40; ++i) {  // the size holds: the exact picture comes from the worker
    ASSERT_TRUE(chunks.DrawSvg(r, file, SDL_Rect{0, 0, 460, 230}, SDL_Color{255, 255, 255, 255}, false, false, clip));
    chunks.EndFrame();
    cache->EndFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(cache->rasterisations(), 2u);
  EXPECT_EQ(chunks.pictureCount(), 1u) << "the old size is freed";
}

// Three composed blocks whose size changes together (the end of a zoom) are made again
// one a frame, each drawn from its previous picture until its turn.
TEST_F(TextureCacheTest, ComposedBlocksResizedTogetherAreMadeOneAFrame) {
  ChunkCache chunks(*cache);
  SDL_Renderer* r = target->renderer();
  const SDL_Rect clip{0, 0, 640, 360};
  int composed = 0;
  auto fill = [&](SDL_Renderer* to) {
    ++composed;
    SDL_SetRenderDrawColor(to, 200, 40, 40, 255);
    SDL_RenderFillRect(to, nullptr);
  };
  const int owners[3] = {1, 2, 3};
  auto frame = [&](int w) {
    std::vector<int> made;
    for (const int& owner : owners) {
      const int before = composed;
      EXPECT_TRUE(chunks.DrawComposed(r, &owner, 0, 7, SDL_Rect{0, 0, w, 256}, SDL_Color{255, 255, 255, 255}, clip, fill));
      if (composed != before) made.push_back(owner);
    }
    chunks.EndFrame();
    cache->EndFrame();
    return made.size();
  };
  EXPECT_EQ(frame(300), 3u) << "the first pictures are needed at once";
  for (int i = 0; i < ChunkCache::kStableFrames; ++i) EXPECT_EQ(frame(320), 0u) << "moving: drawn scaled";
  EXPECT_EQ(frame(320), 1u);
  EXPECT_EQ(frame(320), 1u);
  EXPECT_EQ(frame(320), 1u);
  EXPECT_EQ(frame(320), 0u);
}

TEST_F(TextureCacheTest, BlocksAreComposedAFewRowsAFrameAheadOfTheView) {
  ChunkCache chunks(*cache);
  SDL_Renderer* r = target->renderer();
  const SDL_Rect clip{0, 0, 640, 360};
  constexpr int kRows = 8;
  std::vector<int> rowsDrawn;  // by frame
  int rowsThisFrame = 0;
  auto rows = [&](SDL_Renderer* to, int first, int count) {
    rowsThisFrame += count;
    for (int row = first; row < first + count; ++row) {
      SDL_SetRenderDrawColor(to, static_cast<Uint8>(30 * row), 40, 200, 255);
      SDL_Rect band{0, row * 32, 1000, 32};
      SDL_RenderFillRect(to, &band);
    }
  };
  const int owner = 1;
  auto endFrame = [&] {
    rowsDrawn.push_back(rowsThisFrame);
    rowsThisFrame = 0;
    chunks.EndFrame();
    cache->EndFrame();
  };
  // Just outside the view: made ahead once its size has held, a share of the rows a
  // frame and its cells in a frame of their own.
  for (int i = 0; i < ChunkCache::kStableFrames + ChunkCache::kComposeFrames + 1; ++i) {
    chunks.PrepareComposed(r, &owner, 0, 7, 300, 256, kRows, rows);
    endFrame();
  }
  const int share = (kRows + ChunkCache::kComposeFrames - 1) / ChunkCache::kComposeFrames;
  EXPECT_TRUE(std::all_of(rowsDrawn.begin(), rowsDrawn.end(), [&](int n) { return n <= share; }));
  EXPECT_EQ(std::accumulate(rowsDrawn.begin(), rowsDrawn.end(), 0), kRows);
  ASSERT_TRUE(chunks.HasComposed(&owner, 0, 7, 300, 256)) << "ready before it comes into view";
  // In view: drawn from what was made, with nothing composed in the frame, and with the
  // rows in their places.
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  ASSERT_TRUE(chunks.DrawComposed(r, &owner, 0, 7, SDL_Rect{0, 0, 300, 256}, SDL_Color{255, 255, 255, 255}, clip,
                                  kRows, rows));
  EXPECT_EQ(rowsThisFrame, 0);
  SDL_RenderFlush(r);
  auto red = [&](int y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->surface()->pixels) +
                                                      y * target->surface()->pitch);
    SDL_Color c;
    SDL_GetRGBA(row[100], target->surface()->format, &c.r, &c.g, &c.b, &c.a);
    return static_cast<int>(c.r);
  };
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(red(row * 32 + 16), 30 * row) << "row " << row;
  endFrame();

  // A new size in view: the old picture drawn scaled while the new one is made the same
  // way, never a whole block in one frame.
  rowsDrawn.clear();
  int frames = 0;
  while (!chunks.HasComposed(&owner, 0, 7, 320, 270) && frames < 40) {
    ASSERT_TRUE(chunks.DrawComposed(r, &owner, 0, 7, SDL_Rect{0, 0, 320, 270}, SDL_Color{255, 255, 255, 255}, clip,
                                    kRows, rows));
    endFrame();
    ++frames;
  }
  EXPECT_EQ(frames, ChunkCache::kStableFrames + ChunkCache::kComposeFrames + 1);
  EXPECT_TRUE(std::all_of(rowsDrawn.begin(), rowsDrawn.end(), [&](int n) { return n <= share; }));
  EXPECT_EQ(std::accumulate(rowsDrawn.begin(), rowsDrawn.end(), 0), kRows);
}

}  // namespace
}  // namespace engine

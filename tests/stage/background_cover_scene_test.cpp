// The real "Stage" scene per world: its background is that world's, and wherever the
// camera goes (high above the start, below it, far along the stage, at any view width)
// the background layers alone cover every pixel of the view.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/scene_renderer.h"
#include "stage/camera_controller.h"
#include "stage/scrolling_background.h"
#include "stage/world_background.h"
#include "stage_test_run.h"

namespace {

using stage_test::StageRun;

// A clear colour no background picture uses: any pixel of it is a hole in the background.
constexpr SDL_Color kHoleColor{255, 0, 255, 255};

struct ViewSize {
  int width, height;
};
constexpr ViewSize kWide{864, 360};      // 2.4:1, the widest the layout uses
constexpr ViewSize kNarrow{480, 360};    // 4:3
constexpr ViewSize kVeryWide{1152, 360};  // 3.2:1, a window wider than the layout

class BackgroundView {
 public:
  explicit BackgroundView(StageRun& run) : run_(run) {
    run_.RunToPlay();
    camera_ = engine::Camera::Main(run_.scene());
    run_.scene().Find("Main Camera")->GetComponent<CameraController>()->isCameraFollow = false;
    // Only the camera and the background stay: nothing else may hide a hole.
    for (const auto& root : run_.scene().roots()) {
      if (root->name() != "Main Camera" && root->name() != "Background") root->SetActive(false);
    }
    camera_->backgroundColor = engine::Color{1.0f, 0.0f, 1.0f, 1.0f};
    start_ = camera_->transform().position();
  }

  engine::Camera& camera() { return *camera_; }
  engine::Vec3 start() const { return start_; }

  // Glides the camera to (x, y) the way the follow does, a short step per frame.
  void GlideTo(float x, float y) {
    constexpr float kStep = 0.5f;  // units per frame, more than the follow ever moves
    for (int guard = 0; guard < 5000; ++guard) {
      engine::Vec3 at = camera_->transform().position();
      const float dx = x - at.x, dy = y - at.y;
      if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) break;
      at.x += std::clamp(dx, -kStep, kStep);
      at.y += std::clamp(dy, -kStep, kStep);
      camera_->transform().SetPosition(at);
      run_.driver().RunFrames(1);
    }
    run_.driver().RunFrames(2);  // the layers catch up on the next physics step
  }

  // Pixels of the clear colour in one rendered frame of the given size.
  int HolePixels(ViewSize size) {
    Target& target = TargetFor(size);
    run_.engine().SetScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
    run_.engine().SetFrameRenderer(target.renderer.get());
    run_.driver().RunFrames(1);
    run_.engine().SetFrameRenderer(nullptr);
    SDL_Surface* surface = target.offscreen->surface();
    int holes = 0;
    for (int y = 0; y < surface->h; ++y) {
      for (int x = 0; x < surface->w; ++x) {
        const Uint32 pixel = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
        SDL_Color c;
        SDL_GetRGBA(pixel, surface->format, &c.r, &c.g, &c.b, &c.a);
        if (c.r == kHoleColor.r && c.g == kHoleColor.g && c.b == kHoleColor.b) ++holes;
      }
    }
    return holes;
  }

 private:
  // One render target per size, kept so the pictures are rasterised once.
  struct Target {
    ViewSize size;
    std::unique_ptr<engine::OffscreenTarget> offscreen;
    std::unique_ptr<engine::SceneRenderer> renderer;
  };
  Target& TargetFor(ViewSize size) {
    for (Target& t : targets_) {
      if (t.size.width == size.width && t.size.height == size.height) return t;
    }
    Target t{size, engine::OffscreenTarget::Create(size.width, size.height), nullptr};
    if (t.offscreen == nullptr) throw std::runtime_error("no offscreen target");
    engine::OffscreenTarget* offscreen = t.offscreen.get();
    t.renderer = std::make_unique<engine::SceneRenderer>(offscreen->renderer(), [offscreen] { return offscreen->viewport(); });
    targets_.push_back(std::move(t));
    return targets_.back();
  }

  StageRun& run_;
  engine::Camera* camera_ = nullptr;
  engine::Vec3 start_;
  std::vector<Target> targets_;
};

struct WorldCase {
  int stageNumber;
  const char* folder;  // where that world's layer pictures live
};

class BackgroundCoverTest : public testing::TestWithParam<WorldCase> {};

TEST_P(BackgroundCoverTest, WorldLayersCoverTheViewAtEveryHeight) {
  const WorldCase& c = GetParam();
  StageRun run({.stageNumber = c.stageNumber});
  BackgroundView view(run);

  // The world's pictures are on every layer tile, its sky colour on the camera.
  auto* world = run.scene().Find("Background")->GetComponent<WorldBackground>();
  ASSERT_NE(world, nullptr);
  const int index = WorldBackground::WorldIndex(c.stageNumber, world->stagesPerWorld,
                                                static_cast<int>(world->worldFolders.size()));
  EXPECT_EQ(world->appliedWorld(), index);
  EXPECT_EQ(world->worldFolders[static_cast<size_t>(index)], c.folder);
  int tiles = 0;
  for (auto* tile : run.scene().Find("Background")->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    ASSERT_NE(tile->sprite, nullptr);
    EXPECT_EQ(tile->sprite->texturePath.rfind(std::string(c.folder) + "/", 0), 0u) << tile->gameObject().name();
    ++tiles;
  }
  EXPECT_EQ(tiles, 12);

  const engine::Vec3 s = view.start();
  struct Spot {
    const char* what;
    float dx, dy, orthographicSize;
  };
  const Spot spots[] = {
      {"at the start", 0, 0, 4},          {"after the clear zoom", 0, 0, 3},
      {"eight units up", 12, 8, 4},       {"twenty-five units up", 30, 25, 4},
      {"back down again", 40, 0, 4},      {"fifteen units below the start", 50, -15, 4},
      {"a long way on, high", 260, 20, 4}, {"back to the start", 0, 0, 4},
  };
  for (const Spot& spot : spots) {
    view.camera().orthographicSize = spot.orthographicSize;
    view.GlideTo(s.x + spot.dx, s.y + spot.dy);
    for (ViewSize size : {kWide, kNarrow, kVeryWide}) {
      EXPECT_EQ(view.HolePixels(size), 0) << spot.what << " at " << size.width << "x" << size.height;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, BackgroundCoverTest,
                         testing::Values(WorldCase{5, "Sprites/Stage/Background"},
                                         WorldCase{15, "Sprites/Stage/Worlds/Town"},
                                         WorldCase{25, "Sprites/Stage/Worlds/Seaside"},
                                         WorldCase{35, "Sprites/Stage/Worlds/Forest"},
                                         WorldCase{45, "Sprites/Stage/Worlds/Snow"}),
                         [](const testing::TestParamInfo<WorldCase>& p) {
                           return "Stage" + std::to_string(p.param.stageNumber);
                         });

TEST(BackgroundCover, TheCheckSeesAHoleWhenTheSkyIsMissing) {
  // The hills alone are open above their skyline: the count must find that.
  StageRun run({.stageNumber = 5});
  BackgroundView view(run);
  run.scene().Find("Background/Background_Sky")->SetActive(false);
  EXPECT_GT(view.HolePixels(kWide), 1000);
}

TEST(BackgroundCover, ClearColourIsTheWorldsSky) {
  StageRun run({.stageNumber = 31});
  run.RunSeconds(0.1);
  auto* world = run.scene().Find("Background")->GetComponent<WorldBackground>();
  ASSERT_NE(world, nullptr);
  ASSERT_GT(world->skyColors.size(), 3u);
  const engine::Color want = world->skyColors[3];
  const engine::Color got = engine::Camera::Main(run.scene())->backgroundColor;
  EXPECT_FLOAT_EQ(got.r, want.r);
  EXPECT_FLOAT_EQ(got.g, want.g);
  EXPECT_FLOAT_EQ(got.b, want.b);
  EXPECT_NE(got.r, world->skyColors[0].r);
}

TEST(BackgroundCover, AMissingWorldPictureKeepsTheOldOneAndSaysSo) {
  StageRun run({.stageNumber = 12});
  run.RunSeconds(0.1);
  auto* world = run.scene().Find("Background")->GetComponent<WorldBackground>();
  ASSERT_NE(world, nullptr);
  world->worldFolders.push_back("Sprites/Stage/Worlds/Nowhere");
  engine::LogCapture log;
  world->ApplyWorld(static_cast<int>(world->worldFolders.size()) - 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sprites/Stage/Worlds/Nowhere/sky"));
  auto* sky = run.scene().Find("Background/Background_Sky/Background_Sky_0")->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sky->sprite, nullptr);
  EXPECT_EQ(sky->sprite->texturePath, "Sprites/Stage/Worlds/Town/sky");
}

}  // namespace

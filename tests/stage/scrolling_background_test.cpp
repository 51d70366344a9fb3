// Background tiles recycling and the camera's follow rule, driven by their hooks.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "stage/camera_controller.h"
#include "stage/player.h"
#include "stage/scrolling_background.h"
#include "stage/world_background.h"

namespace {

// Sets up three tiles under one root, with the hooks called by hand and the engine loop never
// running. What moves between two checks is therefore the work of the single hook the test has
// just called.
class ScrollingBackgroundTest : public testing::Test {
 protected:
  // The order matters: the camera is tagged and the tiles are children of the root before OnStart
  // runs, and the fields are set before it too, so OnStart sees the finished layout.
  void SetUp() override {
    camera_ = &engine_.scene().CreateObject("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->AddComponent<engine::Camera>();
    engine::GameObject& root = engine_.scene().CreateObject("Background");
    for (int i = 0; i < 3; ++i) {
      // The spacing of 20 equals backgroundSize below, so the tiles lie edge to edge at x 0, 20
      // and 40.
      engine_.scene().CreateObject("Tile", &root).transform().SetLocalPosition({20.0f * static_cast<float>(i), 3.0f, 0.0f});
    }
    background_ = root.AddComponent<ScrollingBackground>();
    background_->backgroundSize = 20.0f;
    // With no parallax the root stays put, so a change in a tile's world x can only come from
    // recycling.
    background_->parallaxSpeed = 0.0f;
    background_->OnStart();
  }
  // The index is the tile's place in layers, which stays the same when the tile is recycled.
  // leftIndex and rightIndex tell which tile is at which end.
  float TileX(int i) const { return background_->layers[static_cast<size_t>(i)]->position().x; }
  // One call is one physics step, and each recycling the test expects happens within a single
  // step.
  void MoveCamera(float x) {
    camera_->transform().SetPosition({x, 0.0f, -1.0f});
    background_->OnPhysicsStep();
  }

  // The scene inside engine_ owns the camera and the layer, so the two pointers below are good
  // only as long as engine_ lives.
  engine::Engine engine_;
  engine::GameObject* camera_ = nullptr;
  ScrollingBackground* background_ = nullptr;
};

TEST_F(ScrollingBackgroundTest, RecyclesTheTileBehindTheCameraAndBack) {
  // Three tiles of 20 at x 0, 20, 40 and a view zone of 10.
  EXPECT_FLOAT_EQ(TileX(0), 0.0f);
  EXPECT_FLOAT_EQ(TileX(2), 40.0f);
  // 25 lies between the two limits, 0 + 10 on the left and 40 − 10 on the right.
  MoveCamera(25.0f);  // nowhere near either end: nothing moves
  EXPECT_EQ(background_->leftIndex, 0);
  EXPECT_EQ(background_->rightIndex, 2);
  MoveCamera(31.0f);  // past 40 − 10: the left tile goes to 40 + 20
  EXPECT_FLOAT_EQ(TileX(0), 60.0f);
  // The end markers go round with the tiles: they now stand at 60, 20 and 40, so tile 1 is
  // leftmost and tile 0 rightmost.
  EXPECT_EQ(background_->leftIndex, 1);
  EXPECT_EQ(background_->rightIndex, 0);
  MoveCamera(15.0f);  // below 20 + 10: the right tile comes back to 20 − 20
  EXPECT_FLOAT_EQ(TileX(0), 0.0f);
  EXPECT_EQ(background_->leftIndex, 0);
  EXPECT_EQ(background_->rightIndex, 2);
}

TEST_F(ScrollingBackgroundTest, ParallaxCopiesAShareOfTheCameraMotion) {
  // Recycling is off so that only the parallax can move anything. At a share of 1 the root copies
  // the whole camera move of 5.
  background_->useScrolling = false;
  background_->parallaxSpeed = 1.0f;
  const float before = background_->transform().position().x;
  MoveCamera(5.0f);
  EXPECT_FLOAT_EQ(background_->transform().position().x, before + 5.0f);
  // Switching parallax off freezes the root where it is. The camera's further move from 5 to 9 is
  // not copied, and the 5 already gained is not taken back.
  background_->useParallax = false;
  MoveCamera(9.0f);
  EXPECT_FLOAT_EQ(background_->transform().position().x, before + 5.0f);
}

// One climb or drop of the camera from y 0, and the height the layer must end at. Above the start
// wantY is 0.5 + cameraY × parallaxSpeedY, below it 0.5 + cameraY.
struct HeightCase {
  const char* name;
  float parallaxSpeedY;
  bool useParallax;
  float cameraY;  // the camera started at y 0
  float wantY;    // the layer's y (it started 0.5 above the camera)
};

class BackgroundHeightTest : public testing::TestWithParam<HeightCase> {};

TEST_P(BackgroundHeightTest, CopiesAShareOfTheRiseAndAllOfAnyDrop) {
  const HeightCase& c = GetParam();
  engine::Engine engine;
  engine::GameObject& camera = engine.scene().CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  engine::GameObject& root = engine.scene().CreateObject("Background");
  engine.scene().CreateObject("Tile", &root);
  auto* layer = root.AddComponent<ScrollingBackground>();
  layer->backgroundSize = 20.0f;
  // The camera keeps x at 0 throughout, so this sideways share has nothing to copy and only the
  // height is tested.
  layer->parallaxSpeed = 1.0f;
  layer->parallaxSpeedY = c.parallaxSpeedY;
  layer->useParallax = c.useParallax;
  layer->OnStart();
  // Climb in small steps as the follow does: the result depends on the height only.
  for (int i = 1; i <= 10; ++i) {
    camera.transform().SetPosition({0.0f, c.cameraY * static_cast<float>(i) / 10.0f, -1.0f});
    layer->OnPhysicsStep();
  }
  EXPECT_NEAR(root.transform().position().y, c.wantY, 1e-4f);
}

// Hills: 0.5 + 8 × 0.75 = 6.5, so they sink 2 units on the screen. Below the start the share no
// longer counts: 0.5 − 6 = −5.5, where a share of 0.75 would give −4. The names become part of the
// test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundHeightTest,
    testing::Values(HeightCase{"SkyStaysOnTheScreen", 1.0f, true, 10.0f, 10.5f},
                    HeightCase{"HillsSinkByTheShareNotCopied", 0.75f, true, 8.0f, 6.5f},
                    HeightCase{"ZeroStaysInTheWorld", 0.0f, true, 8.0f, 0.5f},
                    HeightCase{"BelowTheStartTheLayerGoesWithTheCamera", 0.75f, true, -6.0f, -5.5f},
                    HeightCase{"ParallaxOffStaysWhereItStarted", 0.75f, false, 8.0f, 0.5f}),
    [](const testing::TestParamInfo<HeightCase>& p) { return p.param.name; });

TEST(BackgroundHeight, FollowsTheCameraLateInTheFrameToo) {
  // The camera moves after the frame's physics steps; the layer's height must not lag.
  engine::Engine engine;
  engine::GameObject& camera = engine.scene().CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  engine::GameObject& root = engine.scene().CreateObject("Background");
  engine.scene().CreateObject("Tile", &root);
  auto* sky = root.AddComponent<ScrollingBackground>();
  sky->backgroundSize = 20.0f;
  sky->parallaxSpeed = 1.0f;
  sky->parallaxSpeedY = 1.0f;
  sky->OnStart();
  camera.transform().SetPosition({0.0f, 0.2f, -1.0f});
  // Only the late hook runs, with no physics step before it, so the height of 0.2 + 0.5 = 0.7 must
  // come from this call alone.
  sky->OnLateFrame();
  EXPECT_NEAR(root.transform().position().y, 0.7f, 1e-5f);
  EXPECT_NEAR(root.transform().position().x, 0.0f, 1e-5f);  // sideways stays a physics-step matter
}

struct WorldCase {
  int stageNumber;
  int world;
};

class WorldIndexTest : public testing::TestWithParam<WorldCase> {};

// The arguments are the stage number, the stages per world and the number of worlds. Stages count
// from 1 and worlds from 0, hence (stage − 1) / 10.
TEST_P(WorldIndexTest, TenStagesToAWorld) {
  EXPECT_EQ(WorldBackground::WorldIndex(GetParam().stageNumber, 10, 5), GetParam().world);
}

// Both sides of each world's border are here, such as 10 in world 0 and 11 in world 1. Numbers
// below 1 give the first world, and 99, which would be world 9, is held at the last one, 4.
INSTANTIATE_TEST_SUITE_P(Stages, WorldIndexTest,
                         testing::Values(WorldCase{1, 0}, WorldCase{10, 0}, WorldCase{11, 1}, WorldCase{20, 1},
                                         WorldCase{21, 2}, WorldCase{30, 2}, WorldCase{31, 3}, WorldCase{40, 3},
                                         WorldCase{41, 4}, WorldCase{50, 4}, WorldCase{0, 0}, WorldCase{-3, 0},
                                         WorldCase{99, 4}));

// Zero worlds leave no index to clamp to, and zero stages per world would be a division by zero.
// Both must give 0.
TEST(WorldIndex, AnEmptyTableIsTheFirstWorld) {
  EXPECT_EQ(WorldBackground::WorldIndex(35, 10, 0), 0);
  EXPECT_EQ(WorldBackground::WorldIndex(35, 0, 5), 0);
}

// A scale of −1 means the cat faces +x, and 1 means −x. groundY is the height the cat last stood
// on, catY where it is now.
struct FollowCase {
  const char* name;
  float catX, catScaleX, catY, groundY, cameraX, cameraY;
  float wantX, wantY;
};

class CameraFollowTest : public testing::TestWithParam<FollowCase> {};

TEST_P(CameraFollowTest, AimsAheadWithADeadZoneAndLimitedSpeeds) {
  const FollowCase& c = GetParam();
  engine::Engine engine;
  engine::GameObject& catObject = engine.scene().CreateObject("Player");
  catObject.transform().SetPosition({c.catX, c.catY, 0.0f});
  catObject.transform().SetLocalScale({c.catScaleX, 1.0f, 1.0f});
  auto* cat = catObject.AddComponent<Player>();
  // Set by hand because no physics runs here to land the cat and update it.
  cat->cameraPositionY = c.groundY;
  engine::GameObject& cameraObject = engine.scene().CreateObject("Main Camera");
  cameraObject.transform().SetPosition({c.cameraX, c.cameraY, -100.0f});
  auto* follow = cameraObject.AddComponent<CameraController>();
  follow->cameraSpeed = 0.1f;
  follow->isCameraFollow = true;
  // One frame only, in the order OnFrame then OnLateFrame, so the wanted position is a single
  // frame's move and not the final aim.
  follow->OnFrame();
  follow->OnLateFrame();
  EXPECT_NEAR(cameraObject.transform().position().x, c.wantX, 1e-4f);
  EXPECT_NEAR(cameraObject.transform().position().y, c.wantY, 1e-4f);
  EXPECT_FLOAT_EQ(cameraObject.transform().position().z, -100.0f);
}

// After a turn the aim jumps from 13 to 10 − 3 = 7, yet the camera moves only 0.2 units, to 12.8;
// the fifth is of a unit, not of the gap. In the first case the gap is just 0.2, so it arrives. In
// a fall the height drops by cameraSpeed, from 1 to 0.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFollowTest,
    testing::Values(FollowCase{"LocksOnThreeAheadWhenRunningRight", 10, -1, 0, 0, 12.8f, 1, 13, 1},
                    FollowCase{"CatchesUpByAFifthPerFrameAfterATurn", 10, 1, 0, 0, 13, 1, 12.8f, 1},
                    FollowCase{"IgnoresAJumpOneAndAHalfHigh", 10, -1, 1.5f, 0, 13, 1, 13, 1},
                    FollowCase{"FollowsAFallAtCameraSpeed", 10, -1, -3, 0, 13, 1, 13, 0.9f}),
    [](const testing::TestParamInfo<FollowCase>& p) { return p.param.name; });

}  // namespace

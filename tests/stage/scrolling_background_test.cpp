// Background tiles recycling and the camera's follow rule, driven by their hooks.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "stage/camera_controller.h"
#include "stage/player.h"
#include "stage/scrolling_background.h"

namespace {

class ScrollingBackgroundTest : public testing::Test {
 protected:
  void SetUp() override {
    camera_ = &engine_.scene().CreateObject("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->AddComponent<engine::Camera>();
    engine::GameObject& root = engine_.scene().CreateObject("Background");
    for (int i = 0; i < 3; ++i) {
      engine_.scene().CreateObject("Tile", &root).transform().SetLocalPosition({20.0f * static_cast<float>(i), 3.0f, 0.0f});
    }
    background_ = root.AddComponent<ScrollingBackground>();
    background_->backgroundSize = 20.0f;
    background_->parallaxSpeed = 0.0f;
    background_->OnStart();
  }
  float TileX(int i) const { return background_->layers[static_cast<size_t>(i)]->position().x; }
  void MoveCamera(float x) {
    camera_->transform().SetPosition({x, 0.0f, -1.0f});
    background_->OnPhysicsStep();
  }

  engine::Engine engine_;
  engine::GameObject* camera_ = nullptr;
  ScrollingBackground* background_ = nullptr;
};

TEST_F(ScrollingBackgroundTest, RecyclesTheTileBehindTheCameraAndBack) {
  // Three tiles of 20 at x 0, 20, 40 and a view zone of 10.
  EXPECT_FLOAT_EQ(TileX(0), 0.0f);
  EXPECT_FLOAT_EQ(TileX(2), 40.0f);
  MoveCamera(25.0f);  // nowhere near either end: nothing moves
  EXPECT_EQ(background_->leftIndex, 0);
  EXPECT_EQ(background_->rightIndex, 2);
  MoveCamera(31.0f);  // past 40 − 10: the left tile goes to 40 + 20
  EXPECT_FLOAT_EQ(TileX(0), 60.0f);
  EXPECT_EQ(background_->leftIndex, 1);
  EXPECT_EQ(background_->rightIndex, 0);
  MoveCamera(15.0f);  // below 20 + 10: the right tile comes back to 20 − 20
  EXPECT_FLOAT_EQ(TileX(0), 0.0f);
  EXPECT_EQ(background_->leftIndex, 0);
  EXPECT_EQ(background_->rightIndex, 2);
}

TEST_F(ScrollingBackgroundTest, ParallaxCopiesAShareOfTheCameraMotion) {
  background_->useScrolling = false;
  background_->parallaxSpeed = 1.0f;
  const float before = background_->transform().position().x;
  MoveCamera(5.0f);
  EXPECT_FLOAT_EQ(background_->transform().position().x, before + 5.0f);
  background_->useParallax = false;
  MoveCamera(9.0f);
  EXPECT_FLOAT_EQ(background_->transform().position().x, before + 5.0f);
}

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
  cat->cameraPositionY = c.groundY;
  engine::GameObject& cameraObject = engine.scene().CreateObject("Main Camera");
  cameraObject.transform().SetPosition({c.cameraX, c.cameraY, -100.0f});
  auto* follow = cameraObject.AddComponent<CameraController>();
  follow->cameraSpeed = 0.1f;
  follow->isCameraFollow = true;
  follow->OnFrame();
  follow->OnLateFrame();
  EXPECT_NEAR(cameraObject.transform().position().x, c.wantX, 1e-4f);
  EXPECT_NEAR(cameraObject.transform().position().y, c.wantY, 1e-4f);
  EXPECT_FLOAT_EQ(cameraObject.transform().position().z, -100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFollowTest,
    testing::Values(FollowCase{"LocksOnThreeAheadWhenRunningRight", 10, -1, 0, 0, 12.8f, 1, 13, 1},
                    FollowCase{"CatchesUpByAFifthPerFrameAfterATurn", 10, 1, 0, 0, 13, 1, 12.8f, 1},
                    FollowCase{"IgnoresAJumpOneAndAHalfHigh", 10, -1, 1.5f, 0, 13, 1, 13, 1},
                    FollowCase{"FollowsAFallAtCameraSpeed", 10, -1, -3, 0, 13, 1, 13, 0.9f}),
    [](const testing::TestParamInfo<FollowCase>& p) { return p.param.name; });

}  // namespace

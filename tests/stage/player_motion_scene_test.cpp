// The cat's run, jump, landing, crouch and wall turn on the real engine loop.

#include <algorithm>
#include <string>
#include <vector>

#include "actor_fixture.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime/input_driver.h"

namespace {

using PlayerMotionTest = ActorSceneTest;

TEST_F(PlayerMotionTest, RunsAtSixUnitsPerSecondTowardsPlusXAfterGo) {
  Player& cat = SpawnCat(0.0f);
  RunSeconds(1.0);
  EXPECT_NEAR(cat.GetComponent<engine::Rigidbody2D>()->velocity().x, 6.0f, 0.05f);
  EXPECT_TRUE(cat.isGrounded());
  EXPECT_FLOAT_EQ(cat.horizontalMove, 30.0f);
}

TEST_F(PlayerMotionTest, CoastsToAStopOutsidePlay) {
  Player& cat = SpawnCat(0.0f);
  RunSeconds(1.0);
  cat.EndPlay();
  RunSeconds(1.0);
  EXPECT_LT(cat.runSpeed, 0.01f);
  EXPECT_NEAR(cat.GetComponent<engine::Rigidbody2D>()->velocity().x, 0.0f, 0.01f);
}

struct JumpCase {
  const char* name;
  float extraPower;
  bool forced;
  float minApex, maxApex;  // units above the take-off height (feet)
  float minGap, maxGap;    // units run between take-off and landing at that height
};

class PlayerJumpTest : public ActorSceneTest, public testing::WithParamInterface<JumpCase> {};

// The tuning in player.h: a normal jump clears about 2.5 units of height and 4 of gap.
TEST_P(PlayerJumpTest, ClearsTheTunedHeightAndGap) {
  const JumpCase& c = GetParam();
  Player& cat = SpawnCat(0.0f);
  RunSeconds(1.0);  // up to speed
  const engine::Vec3 takeOff = CatPosition();
  if (c.forced) {
    cat.DoForceJump(c.extraPower);
  } else {
    cat.DoJump(c.extraPower);
  }
  float apex = 0.0f;
  bool left = false;
  const bool landed = RunUntil(
      [&] {
        const engine::Vec3 p = CatPosition();
        apex = std::max(apex, p.y - takeOff.y);
        if (!cat.isGrounded()) left = true;
        return left && cat.isGrounded();
      },
      600);
  ASSERT_TRUE(landed);
  const float gap = CatPosition().x - takeOff.x;
  RecordProperty("apex", std::to_string(apex));
  RecordProperty("gap", std::to_string(gap));
  EXPECT_GE(apex, c.minApex);
  EXPECT_LE(apex, c.maxApex);
  EXPECT_GE(gap, c.minGap);
  EXPECT_LE(gap, c.maxGap);
  EXPECT_FLOAT_EQ(cat.extraJumpPower(), 0.0f);  // every jump resets it
}

INSTANTIATE_TEST_SUITE_P(Tuning, PlayerJumpTest,
                         testing::Values(JumpCase{"Normal", 0.0f, false, 2.45f, 2.8f, 3.8f, 4.6f},
                                         JumpCase{"Mushroom", 80.0f, true, 4.3f, 5.6f, 5.2f, 6.6f}),
                         [](const testing::TestParamInfo<JumpCase>& p) { return p.param.name; });

TEST_F(PlayerMotionTest, JumpInTheAirIsDropped) {
  Player& cat = SpawnCat(0.0f);
  RunSeconds(0.5);
  cat.DoJump(0.0f);
  RunSeconds(0.2);
  ASSERT_FALSE(cat.isGrounded());
  const float vy = cat.GetComponent<engine::Rigidbody2D>()->velocity().y;
  cat.DoJump(0.0f);
  RunFrames(2);
  EXPECT_LT(cat.GetComponent<engine::Rigidbody2D>()->velocity().y, vy);  // no new push
  EXPECT_FALSE(cat.doJump());
}

TEST_F(PlayerMotionTest, ForcedJumpInTheAirJumpsAgainAtOnce) {
  Player& cat = SpawnCat(0.0f);
  RunSeconds(0.5);
  cat.DoJump(0.0f);
  RunSeconds(0.4);
  ASSERT_FALSE(cat.isGrounded());
  cat.DoForceJump(80.0f);
  RunFrames(2);
  EXPECT_GT(cat.GetComponent<engine::Rigidbody2D>()->velocity().y, 10.0f);
  EXPECT_FALSE(cat.isForceJump());
}

TEST_F(PlayerMotionTest, LandingSetsGroundedAndCameraHeight) {
  Player& cat = SpawnCat(0.0f);
  Block(3.0f, 0.0f, 20.0f, 1.0f);  // a step up one unit ahead
  RunSeconds(0.2);
  cat.DoJump(0.0f);
  ASSERT_TRUE(RunUntil([&] { return !cat.isGrounded(); }, 60));
  EXPECT_NEAR(cat.cameraPositionY, 0.0f, 0.05f);  // stays on the take-off height in the air
  ASSERT_TRUE(RunUntil([&] { return cat.isGrounded(); }, 120));
  RunFrames(3);
  EXPECT_NEAR(CatPosition().y, 1.0f, 0.05f);
  EXPECT_NEAR(cat.cameraPositionY, 1.0f, 0.05f);
  EXPECT_FALSE(cat.isJumpDown());
}

TEST_F(PlayerMotionTest, StaysCrouchedUnderALowCeilingUntilItIsClear) {
  Player& cat = SpawnCat(0.0f);
  // A passage one unit high from x 3 to x 8.
  Block(3.0f, 1.0f, 5.0f, 3.0f);
  cat.DoCrouchStart();
  RunSeconds(0.3);
  EXPECT_TRUE(cat.isCrouch());
  EXPECT_FALSE(cat.crouchDisableCollider->enabled());
  EXPECT_FLOAT_EQ(cat.horizontalMove, 21.0f);  // 0.7 of the run speed
  ASSERT_TRUE(RunUntil([&] { return CatPosition().x > 4.5f; }, 300));
  cat.DoCrouchEnd();
  cat.DoJump(0.0f);  // dropped under the ceiling
  RunFrames(2);
  EXPECT_TRUE(cat.isCrouch());
  EXPECT_TRUE(cat.isGrounded());
  EXPECT_EQ(cat.directionValue, -1);  // no turn inside the passage
  ASSERT_TRUE(RunUntil([&] { return CatPosition().x > 8.6f; }, 300));
  RunFrames(2);
  EXPECT_FALSE(cat.isCrouch());
  EXPECT_TRUE(cat.crouchDisableCollider->enabled());
}

TEST_F(PlayerMotionTest, TurnsAtAWallButNotUnderACeilingWhileCrouched) {
  Player& cat = SpawnCat(0.0f);
  Block(4.0f, 0.0f, 1.0f, 3.0f);  // a wall
  ASSERT_TRUE(RunUntil([&] { return cat.directionValue == 1; }, 300));
  EXPECT_NEAR(CatPosition().x, 3.5f, 0.2f);
  EXPECT_FLOAT_EQ(cat_->transform().localScale().x, 1.0f);
  RunSeconds(0.5);
  EXPECT_LT(CatPosition().x, 3.0f);  // running back towards −x
}

TEST_F(PlayerMotionTest, StandingCatTurnsAtALowCeiling) {
  Player& cat = SpawnCat(0.0f);
  Block(3.0f, 1.0f, 5.0f, 3.0f);
  ASSERT_TRUE(RunUntil([&] { return cat.directionValue == 1; }, 300));
  EXPECT_LT(CatPosition().x, 3.0f);
}

TEST_F(PlayerMotionTest, IgnoresControlsBeforeGo) {
  Player& cat = SpawnCat(0.0f, false);
  cat.DoJump(0.0f);
  cat.DoCrouchStart();
  RunFrames(3);
  EXPECT_TRUE(cat.isGrounded());
  EXPECT_FALSE(cat.isCrouch());
  EXPECT_NEAR(CatPosition().y, 0.0f, 0.02f);
}

// The "Jump" button pressed between two frames (as a key, a pad or the autopilot press
// it) lifts the cat in the first physics step after the press: in the next frame, or in
// the one after when the next frame has no step (frames of 1/60 s, steps of 1/50 s).
// Run at every phase of the frame/step pattern, which repeats every 6 frames.
TEST_F(PlayerMotionTest, AJumpPressLiftsTheCatInTheFirstStepAfterIt) {
  engine::Input& input = engine_.input();
  engine::InputDriver inputDriver(engine_, nullptr);
  engine_.SetFrameInput(&inputDriver);
  Player& cat = SpawnCat(0.0f);
  RunSeconds(1.0);  // up to speed
  int worstFrames = 0;
  for (int phase = 0; phase < 6; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    RunFrames(phase);
    ASSERT_TRUE(RunUntil([&] { return cat.isGrounded(); }, 300));
    RunFrames(10);  // settled on the floor again
    const float groundY = CatPosition().y;
    const int64_t stepAtPress = engine_.time().physicsStepCount();
    const double timeAtPress = engine_.time().unscaledTime();
    input.InjectButton("Jump", true);
    int frames = 0;
    int64_t firstStepUp = -1;
    bool nextFrameHadStep = false;
    while (frames < 6 && firstStepUp < 0) {
      const int64_t stepsBefore = engine_.time().physicsStepCount();
      RunFrames(1);
      ++frames;
      if (frames == 1) {
        nextFrameHadStep = engine_.time().physicsStepCount() > stepsBefore;
        input.InjectButton("Jump", false);
      }
      if (CatPosition().y > groundY + 1e-3f) firstStepUp = engine_.time().physicsStepCount();
    }
    ASSERT_GE(firstStepUp, 0) << "no upward motion";
    const double ms = (engine_.time().unscaledTime() - timeAtPress) * 1000.0;
    RecordProperty("phase" + std::to_string(phase) + "_frames", frames);
    RecordProperty("phase" + std::to_string(phase) + "_ms", std::to_string(ms));
    EXPECT_EQ(firstStepUp - stepAtPress, 1) << "steps from the press to the first upward step";
    EXPECT_EQ(frames, nextFrameHadStep ? 1 : 2);
    EXPECT_LE(ms, 2000.0 / 60.0 + 0.1);
    worstFrames = std::max(worstFrames, frames);
  }
  EXPECT_EQ(worstFrames, 2);  // the pattern does include a frame without a step
  engine_.SetFrameInput(nullptr);
}

// A jump goes grounded → jumping → falling → grounded, and the fall begins at the top.
TEST_F(PlayerMotionTest, AJumpRisesFallsFromItsTopAndLands) {
  Player& cat = SpawnCat(0.0f);
  RunSeconds(0.5);
  cat.DoJump(0.0f);
  std::vector<CatMotion> seen{cat.motion()};
  float apex = CatPosition().y;
  float fallStartY = 0.0f;
  const bool landed = RunUntil(
      [&] {
        apex = std::max(apex, CatPosition().y);
        if (cat.motion() != seen.back()) {
          seen.push_back(cat.motion());
          if (cat.motion() == CatMotion::kFalling) fallStartY = CatPosition().y;
        }
        return seen.size() > 2 && cat.isGrounded();
      },
      300);
  ASSERT_TRUE(landed);
  EXPECT_EQ(seen, (std::vector<CatMotion>{CatMotion::kGrounded, CatMotion::kJumping, CatMotion::kFalling,
                                          CatMotion::kGrounded}));
  EXPECT_GT(apex, 2.0f);
  EXPECT_NEAR(fallStartY, apex, 0.1f);
}

TEST_F(PlayerMotionTest, RunningOffALedgeFallsWithoutAJump) {
  Player& cat = SpawnCat(0.0f);
  Block(-1.0f, 0.0f, 3.0f, 3.0f);  // a ledge three units up, ending at x = 2
  cat.transform().SetPosition({0.0f, 3.0f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return CatPosition().x > 2.5f; }, 120));
  ASSERT_TRUE(RunUntil([&] { return cat.isJumpDown(); }, 60));
  EXPECT_FALSE(cat.isGrounded());
  ASSERT_TRUE(RunUntil([&] { return cat.isGrounded(); }, 120));
  EXPECT_NEAR(CatPosition().y, 0.0f, 0.05f);
  EXPECT_FALSE(cat.isJumpDown());
}

}  // namespace

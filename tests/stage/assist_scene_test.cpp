// The assist options in a played stage: game speed scales time, not the physics step, and
// survives pauses; reduced flashing holds the hit cat steady and leaves out the sparkles.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "stage/play_manager.h"
#include "stage/player.h"
#include "stage/stage_ghost.h"
#include "stage_test_run.h"

namespace {

using stage_test::StageRun;

TEST(AssistScene, GameSpeedIsTheTimeScaleOfPlayAndPausesGiveItBack) {
  // Filled by the first pass, so 100 has to stay first in the list: the later speeds divide by it.
  double distanceAtFullSpeed = 0.0;
  for (int speed : {100, 85, 70}) {
    SCOPED_TRACE(speed);
    StageRun run({.stageNumber = 2, .gameSpeed = speed});
    run.RunToPlay();
    EXPECT_FLOAT_EQ(run.timeScale(), speed / 100.0f);
    run.Tap(run.pm().pauseButton);
    EXPECT_FLOAT_EQ(run.timeScale(), 0.0f);
    run.RunSeconds(0.3);
    run.Tap(run.Object("Button_Pause_Resume"));
    run.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(run.timeScale(), speed / 100.0f) << "resume returns to the chosen speed";
    // The same real time covers less of the stage: fewer physics steps of the same length.
    const float from = run.cat().gameObject().transform().position().x;
    run.RunSeconds(1.0);
    const double distance = std::abs(run.cat().gameObject().transform().position().x - from);
    if (speed == 100) distanceAtFullSpeed = distance;
    // At 85 the ratio must lie between 0.80 and 0.90, at 70 between 0.65 and 0.75, so one slowed
    // speed cannot pass for the other. At 100 the distance is divided by itself, which fails only
    // if the cat stood still (0/0 is not a number).
    EXPECT_NEAR(distance / distanceAtFullSpeed, speed / 100.0, 0.05);
  }
}

TEST(AssistScene, ReducedFlashingHoldsTheHitCatSteady) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    StageRun run({.stageNumber = 2, .shield = true, .reducedFlashing = reduced});  // a heart to spare
    run.RunToPlay();
    run.pm().DoDamage(Define::Damage::TRAP);
    // Both flags latch over the 60 frames, because a blink seen in one frame may be gone in the
    // next and a single look at the end could miss it.
    bool vanished = false;
    bool faded = false;
    for (int frame = 0; frame < 60; ++frame) {
      run.driver().RunFrames(1);
      const float hide = run.cat().material->GetFloat(engine::SpriteRenderer::kHideValue);
      vanished |= hide == Player::kHiddenValue;
      faded |= hide == Player::kSteadyInvulnerableHideValue;
    }
    EXPECT_FALSE(run.pm().isFail);
    EXPECT_EQ(vanished, !reduced) << "blinks only without reduced flashing";
    // Checked along with the blink, so a hit that changed nothing on the cat cannot pass as
    // reduced flashing.
    EXPECT_EQ(faded, reduced);
  }
}

TEST(AssistScene, ReducedFlashingLeavesOutTheClearSparkles) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    StageRun run({.stageNumber = 2, .reducedFlashing = reduced});
    run.RunToPlay();
    // Set by hand so that the clear does not depend on what the cat picked up.
    run.pm().coinPoint = 3;
    run.pm().bearPoint = 1;
    run.pm().DoClearStage();
    run.RunSeconds(4.0);
    EXPECT_EQ(run.Object("ClearEffect") != nullptr, !reduced);
    // Without this, the missing sparkles could just mean that no clear screen came up within the
    // four seconds.
    EXPECT_NE(run.Object("Canvas_Clear"), nullptr) << "the clear screen itself shows either way";
  }
}

TEST(AssistScene, TheGhostSettingDecidesWhetherTheStageHasAGhost) {
  for (bool ghost : {false, true}) {
    // Looked up straight after the setup, without running to play first.
    StageRun run({.stageNumber = 2, .ghost = ghost});
    EXPECT_EQ(run.Object("Ghost") != nullptr, ghost);
  }
}

}  // namespace

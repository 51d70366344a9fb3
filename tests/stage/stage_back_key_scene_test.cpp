// The back key inside a stage: it pauses the stage from the fade-in on, leaves through the
// list button once the fail box or the clear screen offers one, and never asks to quit
// while a stage is played.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "stage/play_manager.h"
#include "stage_test_run.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

using stage_test::StageRun;

TEST(StageBackKey, PausesFromTheFadeInOnAndLeavesFromTheFailBoxThroughTheBinary) {
  const fs::path dir = fs::temp_directory_path() / ("catdash_stage_back_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Stage 2 has no hint; nobody plays, so the cat runs into its first pit.
  const fs::path script = dir / "back.script";
  std::ofstream(script) << R"(# the fade into the stage
0.3 key Escape
0.6 expect Canvas_Stage/Panel_Pause active
0.7 key Escape
1 expect Canvas_Stage/Panel_Pause inactive
# the countdown
2.5 key Escape
2.8 expect Canvas_Stage/Panel_Pause active
2.8 expect Canvas_Stage/Panel_Countdown active
2.9 key Escape
3.2 expect Canvas_Stage/Panel_Pause inactive
# the fail box: back is its list button
13 expect Canvas_Stage/Panel_Fail active
13.1 key Escape
15 expect Canvas/Scroll_Level active
# the stage list with nothing open asks to quit
15.5 key Escape
16 expect QuitCanvas active
16.1 quit
)";
  const test::RunResult run = test::RunBinary(
      test::BuildBinary("catdash"),
      "--headless --data-dir '" + (dir / "data").string() + "' --stage 2 --script '" + script.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  fs::remove_all(dir);
}

TEST(StageBackKey, WaitsForTheClearScreensButtonsThenLeavesForTheList) {
  StageRun run({.stageNumber = 2});
  run.RunToPlay();
  run.pm().DoClearStage();
  run.RunSeconds(3.5);  // the clear screen is up, its buttons not yet
  ASSERT_TRUE(run.IsActive("Canvas_Clear"));
  run.TapBackKey();
  run.RunSeconds(0.3);
  EXPECT_TRUE(run.pm().isPauseAble) << "no leaving while the clear screen builds up";
  EXPECT_FALSE(run.IsActive("Panel_Pause"));
  EXPECT_EQ(run.Object("QuitCanvas"), nullptr);

  run.RunSeconds(4.0);  // stars, record, save, buttons
  run.TapBackKey();
  EXPECT_FALSE(run.pm().isPauseAble) << "back is the list button now";
  EXPECT_EQ(run.Object("QuitCanvas"), nullptr);
  run.RunSeconds(1.5);
  EXPECT_EQ(run.scene().name(), "StageList");
}

}  // namespace

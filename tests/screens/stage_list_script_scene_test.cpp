// The stage list played through the game binary with an input script, as CI drives it:
// a new player opens stage 1's ready box and starts it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

TEST(StageListScript, StageOnesReadyBoxStartsTheStage) {
  const fs::path dir = fs::temp_directory_path() / ("catdash-stagelist-script-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "start.script";
  std::ofstream(script) << "1.2 click Canvas/Scroll_Level/Content_Level/Page1/Stage1\n"
                           "1.4 expect Canvas/Panel_Ready active\n"
                           "1.4 expect Canvas/Panel_Ready/Image_Frame/Image_Ribbon/Text_Stage text=STAGE 1\n"
                           "1.5 click Canvas/Panel_Ready/Image_Frame/Button_Start\n"
                           "1.6 expect Canvas/Panel_Ready inactive\n"
                           "1.6 expect SceneChanger active\n"
                           "3.0 expect PlayManager active\n"
                           "3.1 quit\n";
  // "PlayManager" exists only in the scene "Stage": an unknown path ends the run with 2,
  // a failed expect with 3.
  const test::RunResult run = test::RunBinary(
      test::BuildBinary("catdash"), "--data-dir '" + (dir / "data").string() + "' --scene StageList --headless --script '" +
                                        script.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  fs::remove_all(dir);
}

TEST(StageListScript, TheBackKeyClosesARewardedAdvertAndItsRewardBeforeItAsksToQuit) {
  const fs::path dir = fs::temp_directory_path() / ("catdash-stagelist-back-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "back.script";
  // From the sign-in scene, which starts the advert layer.
  std::ofstream(script) << R"(3 expect Canvas/Button_Play active
4 click Canvas/Button_Play
7 click Canvas/Group_AD/Button_AD
# before its countdown ends the advert stays, and no quit box opens under it
8 key Escape
9 expect AdPanel/Panel_Advert/Button_Close inactive
14 expect AdPanel/Panel_Advert/Button_Close active
14 key Escape
15 expect Canvas/Panel_Reward active
15 expect Canvas/Panel_Reward/Image_Frame/Text_Reward text=+ 50
15 key Escape
16 expect Canvas/Panel_Reward inactive
16.5 key Escape
17 expect QuitCanvas active
17.1 quit
)";
  const test::RunResult run = test::RunBinary(
      test::BuildBinary("catdash"),
      "--data-dir '" + (dir / "data").string() + "' --headless --script '" + script.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  fs::remove_all(dir);
}

}  // namespace

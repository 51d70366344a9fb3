// A new player's first session through the game binary, from the sign-in scene: the
// title, the stage list, two rewarded adverts, a shield bought in the ready box, stage 1
// played by the autopilot and cleared, back to the list, the quit box; then the save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// Plays one long timed script in a single headless run and then checks the save the run left,
// decoded by the catdash-save binary. No player is named on the command line, so the save is found
// by searching the data folder, and exactly one match is needed there. The script checks the
// screens while the game runs, and the saved record checks the same sums afterwards; a second test
// covers when the autopilot may be started at all.
class NewPlayerPath : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("catdash_new_player_path_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  test::RunResult Game(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --data-dir '" + (dir_ / "data").string() + "' " + arguments);
  }
  // The signed-in player's progress: the one PlayData_g_<id>.ec the first run made.
  std::string SavePath() const {
    std::string found;
    int count = 0;
    const fs::path saves = dir_ / "data" / "Datas";
    // directory_iterator throws on a missing folder, so a run that saved nothing is answered with
    // an empty path instead.
    if (!fs::is_directory(saves)) return found;
    for (const auto& entry : fs::directory_iterator(saves)) {
      const std::string name = entry.path().filename().string();
      // A name such as PlayData_g_7.ec counts; PlayData_g_7.ec.bak does not, as its extension is
      // .bak. The walk does not enter subfolders, so files kept below Datas are not counted.
      if (name.rfind("PlayData_g_", 0) == 0 && entry.path().extension() == ".ec") {
        found = entry.path().string();
        ++count;
      }
    }
    // No match and several matches both give the empty path, since with two saves there is no
    // telling which one the run played.
    return count == 1 ? found : std::string();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << text;
    return file.string();
  }

  fs::path dir_;
};

// The steps depend on each other's times and sums. Both adverts are closed 7 after they are opened
// (7 to 14, 16 to 23), and stage 1 gets from 28 to 93. The emeralds go 0, 50, 150, then 50 once
// the shield is paid for and 150 after the clear, so a changed price or reward moves the later
// checks too.
constexpr const char* kFirstSession = R"(# sign-in, then the title; its play button opens the stage list
0.05 expect Canvas/Text_SignIn active
3 expect Canvas/Button_Play active
4 click Canvas/Button_Play
# a new player: stage 1 open, stage 2 locked, no emeralds
7 expect Canvas/Scroll_Level/Content_Level/Page1/Stage1 active
7 expect Canvas/Scroll_Level/Content_Level/Page1/Stage2 inactive
7 expect Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald text=0
# the first rewarded advert: the close button waits for the countdown; it pays 50
7 click Canvas/Group_AD/Button_AD
9 expect AdPanel/Panel_Advert/Button_Close inactive
14 expect AdPanel/Panel_Advert/Button_Close active
14 click AdPanel/Panel_Advert/Button_Close
15 expect Canvas/Panel_Reward/Image_Frame/Text_Reward text=+ 50
15 click Canvas/Panel_Reward/Image_Frame/Button_Reward_Close
16 expect Canvas/Panel_Reward inactive
16 expect Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald text=50
# the second pays 100
16 click Canvas/Group_AD/Button_AD
23 expect AdPanel/Panel_Advert/Button_Close active
23 click AdPanel/Panel_Advert/Button_Close
24 expect Canvas/Panel_Reward/Image_Frame/Text_Reward text=+ 100
24 click Canvas/Panel_Reward/Image_Frame/Button_Reward_Close
25 expect Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald text=150
# stage 1's ready box: a shield (100 emeralds), then start
26 click Canvas/Scroll_Level/Content_Level/Page1/Stage1
27 expect Canvas/Panel_Ready active
27 expect Canvas/Panel_Ready/Image_Frame/Image_Ribbon/Text_Stage text=STAGE 1
27 click Canvas/Panel_Ready/Image_Frame/Button_Item_Shield
28 click Canvas/Panel_Ready/Image_Frame/Button_Start
28.5 expect Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald text=50
# the autopilot plays stage 1; the clear screen lights three stars
40 expect Canvas_Stage/Button_Pause active
93 expect Canvas_Clear/Panel_Clear/Stars/Star3 active
93 expect Canvas_Clear/Panel_Clear/Button_Clear_List active
93 click Canvas_Clear/Panel_Clear/Button_Clear_List
# the list again: stage 1 with its stars, stage 2 open, 50 + 100 for the first perfect clear
97 expect Canvas/Scroll_Level/Content_Level/Page1/Stage1/Star3 active
97 expect Canvas/Scroll_Level/Content_Level/Page1/Stage2 active
97 expect Canvas/Panel_Asset_Info/Image_Emerald_Plate/Text_Emerald text=150
# the back key with nothing open asks to quit; back again closes the box
98 key Escape
99 expect QuitCanvas active
99 expect QuitCanvas/Panel_Quit/Text_Quit text=QUIT GAME?
100 key Escape
101 expect QuitCanvas inactive
101.5 quit
)";

TEST_F(NewPlayerPath, FirstSessionFromSignInToAClearedStageAndTheQuitBox) {
  const std::string script = Write("first_session.script", kFirstSession);
  const test::RunResult run = Game("--autoplay --script '" + script + "'");
  EXPECT_EQ(run.status, 0) << run.output;

  const std::string save = SavePath();
  ASSERT_FALSE(save.empty()) << "no single signed-in save in " << (dir_ / "data" / "Datas").string();
  const test::RunResult shown = test::RunBinary(test::BuildBinary("catdash-save"), "show '" + save + "'");
  ASSERT_EQ(shown.status, 0) << shown.output;
  const nlohmann::json after = nlohmann::json::parse(shown.output, nullptr, false);
  ASSERT_TRUE(after.is_object()) << shown.output;

  // 50 + 100 from the adverts, 100 for the shield, 100 for the first perfect clear.
  EXPECT_EQ(after.value("emerald", -1), 150);
  EXPECT_EQ(after.value("diamond", -1), 0);
  // One step for each advert taken: the first paid 50, the second 100.
  EXPECT_EQ(after.value("rewardIndex", -1), 2);
  // The shield was used up by the play.
  EXPECT_EQ(after.value("itemShield", true), false);
  // The fallback is the opposite of the expected value, so a missing key fails too; the checks on
  // isClear below do the same.
  EXPECT_EQ(after.value("itemClaw", true), false);

  // contains() has to come first: after is const, and operator[] on a const object must not be
  // given a missing key.
  ASSERT_TRUE(after.contains("stageClearInfoList") && after["stageClearInfoList"].is_array()) << shown.output;
  const nlohmann::json& stages = after["stageClearInfoList"];
  // Fatal, because stages[0] and stages[1] below need both records. Clearing stage 1 added the one
  // for stage 2.
  ASSERT_EQ(stages.size(), 2u) << stages.dump();
  EXPECT_EQ(stages[0].value("stageName", ""), "Stage1");
  EXPECT_EQ(stages[0].value("isClear", false), true);
  EXPECT_EQ(stages[0].value("stars", -1), 3);
  EXPECT_EQ(stages[1].value("stageName", ""), "Stage2");
  EXPECT_EQ(stages[1].value("isClear", true), false);
  EXPECT_EQ(stages[1].value("stars", -1), 0);
}

TEST_F(NewPlayerPath, AutoplayThroughTheMenusNeedsAScript) {
  // Without --stage the autopilot only plays what a script's clicks open.
  EXPECT_EQ(Game("--autoplay --frames 1").status, 2);
  // The script clicks nothing, so no stage opens and the autopilot has nothing to play; the point
  // is that the game accepts the options and quits at 3.5.
  const std::string script = Write("title.script", "3 expect Canvas/Button_Play active\n3.5 quit\n");
  const test::RunResult run = Game("--autoplay --script '" + script + "'");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace

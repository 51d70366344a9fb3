// Starts that skip the menus (`--stage N`, `--scene NAME`, `--user ID`) through the game
// binary: what they do to the save file, and how they end when content is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

class DirectStart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("catdash_direct_start_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Data(const std::string& folder) const { return dir_ / folder; }
  test::RunResult Catdash(const std::string& folder, const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --data-dir '" + Data(folder).string() + "' " + arguments);
  }
  // The save files in a data folder, by file name.
  std::vector<std::string> Saves(const std::string& folder) const {
    std::vector<std::string> names;
    const fs::path saves = Data(folder) / "Datas";
    if (!fs::is_directory(saves)) return names;
    for (const auto& entry : fs::directory_iterator(saves)) names.push_back(entry.path().filename().string());
    return names;
  }
  nlohmann::json Show(const fs::path& save) {
    const test::RunResult shown = test::RunBinary(test::BuildBinary("catdash-save"), "show '" + save.string() + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    const nlohmann::json record = nlohmann::json::parse(shown.output, nullptr, false);
    return record.is_object() ? record : nlohmann::json::object();
  }
  void Write(const nlohmann::json& record, const fs::path& save) {
    const fs::path json = dir_ / "record.json";
    std::ofstream(json) << record.dump();
    const test::RunResult written =
        test::RunBinary(test::BuildBinary("catdash-save"), "write '" + json.string() + "' '" + save.string() + "'");
    ASSERT_EQ(written.status, 0) << written.output;
  }
  // A content folder that is the game's own, less the files named (paths in content/).
  fs::path ContentWithout(const std::vector<fs::path>& missing) {
    const fs::path source = engine::Resources::DefaultContentDir();
    const fs::path copy = dir_ / "content";
    // Each folder on the way to a missing file is made; everything else is a link.
    std::vector<fs::path> made;
    for (const fs::path& file : missing) {
      fs::path folder;
      for (const fs::path& part : file.parent_path()) {
        folder /= part;
        made.push_back(folder);
      }
    }
    auto isMade = [&](const fs::path& relative) {
      for (const fs::path& m : made) {
        if (m == relative) return true;
      }
      return false;
    };
    auto isMissing = [&](const fs::path& relative) {
      for (const fs::path& m : missing) {
        if (m == relative) return true;
      }
      return false;
    };
    std::vector<fs::path> folders{fs::path()};
    fs::create_directories(copy);
    while (!folders.empty()) {
      const fs::path relative = folders.back();
      folders.pop_back();
      for (const auto& entry : fs::directory_iterator(source / relative)) {
        const fs::path inside = relative / entry.path().filename();
        if (isMissing(inside)) continue;
        if (isMade(inside)) {
          fs::create_directories(copy / inside);
          folders.push_back(inside);
        } else {
          fs::create_symlink(entry.path(), copy / inside);
        }
      }
    }
    return copy;
  }

  fs::path dir_;
};

// CATDASH_CONTENT_DIR for the programs this test starts; restored afterwards.
class ContentDir {
 public:
  explicit ContentDir(const fs::path& folder) {
    if (const char* old = std::getenv(kVariable)) old_ = old;
    ::setenv(kVariable, folder.c_str(), 1);
  }
  ~ContentDir() {
    if (old_.empty()) {
      ::unsetenv(kVariable);
    } else {
      ::setenv(kVariable, old_.c_str(), 1);
    }
  }

 private:
  static constexpr const char* kVariable = "CATDASH_CONTENT_DIR";
  std::string old_;
};

nlohmann::json StageRecord(int number, int stars, bool cleared) {
  return {{"stageNumber", number}, {"stageName", "Stage" + std::to_string(number)}, {"stars", stars},
          {"isClear", cleared}};
}

TEST_F(DirectStart, AStageFromTheCommandLineSavesAsFromTheListAndTheTrialCatAndGoalStayOut) {
  // A player with stages 1-3 cleared with three stars and stage 4 open.
  ASSERT_EQ(Catdash("save", "--user tester --scene StageList --frames 2").status, 0);
  const fs::path save = Data("save") / "Datas" / "PlayData_g_tester.ec";
  nlohmann::json record = Show(save);
  ASSERT_TRUE(record.is_object());
  record["stageClearInfoList"] = {StageRecord(1, 3, true), StageRecord(2, 3, true), StageRecord(3, 3, true),
                                  StageRecord(4, 0, false)};
  Write(record, save);

  const test::RunResult run = Catdash("save", "--user tester --stage 1 --autoplay --cat Cat3 --goal Goal4");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_NE(run.output.find("stage 1: clear stars=3"), std::string::npos) << run.output;

  const nlohmann::json after = Show(save);
  EXPECT_EQ(after["stageClearInfoList"], nlohmann::json({StageRecord(1, 3, true), StageRecord(2, 3, true),
                                                          StageRecord(3, 3, true), StageRecord(4, 0, false)}))
      << "stage 2 was open already: clearing stage 1 again leaves its stars";
  ASSERT_EQ(after["myCatInfoList"].size(), 1u) << after["myCatInfoList"].dump();
  EXPECT_EQ(after["myCatInfoList"][0].value("catName", ""), "Cat1");
  EXPECT_EQ(after["myCatInfoList"][0].value("useYN", ""), "Y");
  ASSERT_EQ(after["myGoalInfoList"].size(), 1u) << after["myGoalInfoList"].dump();
  EXPECT_EQ(after["myGoalInfoList"][0].value("goalName", ""), "Goal1");
  EXPECT_EQ(after["myGoalInfoList"][0].value("useYN", ""), "Y");
  EXPECT_EQ(after.value("emerald", -1), record.value("emerald", -2)) << "no first perfect clear again";
}

TEST_F(DirectStart, UserSignsInAsThatPlayerWhateverTheFirstScene) {
  const struct {
    const char* arguments;
    const char* save;  // the one save file the run leaves
  } kCases[] = {
      {"--user bob --stage 1 --frames 5", "PlayData_g_bob.ec"},
      {"--scene StageList --user 42 --frames 5", "PlayData_g_42.ec"},
      {"--scene Room --user r.2 --frames 5", "PlayData_g_r.2.ec"},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const std::string folder = "user" + std::to_string(n++);
    const test::RunResult run = Catdash(folder, c.arguments);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Saves(folder), std::vector<std::string>{c.save});
  }
  // Without --user a start past the sign-in scene is the profile's player, never nobody.
  ASSERT_EQ(Catdash("profile", "--scene StageList --frames 5").status, 0);
  const std::vector<std::string> saves = Saves("profile");
  ASSERT_EQ(saves.size(), 1u);
  std::ifstream profile(Data("profile") / "profile.json");
  const nlohmann::json id = nlohmann::json::parse(profile, nullptr, false);
  ASSERT_TRUE(id.is_object());
  EXPECT_EQ(saves[0], "PlayData_g_" + id.value("playerId", std::string("?")) + ".ec");

  const test::RunResult refused = Catdash("refused", "--scene StageList --user 'a/b' --frames 5");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.output.find("cannot sign in"), std::string::npos) << refused.output;
  EXPECT_TRUE(Saves("refused").empty());
}

TEST_F(DirectStart, AStageThatCannotBeSetUpEndsTheRunWithItsLine) {
  const ContentDir content(ContentWithout({"Prefabs/Stages/Stage3.tmj"}));
  // --seconds: a run that does not end by itself fails here instead of hanging.
  for (const char* arguments : {"--stage 3 --autoplay --seconds 60", "--stage 3 --seconds 60"}) {
    SCOPED_TRACE(arguments);
    const test::RunResult run = Catdash("setup", arguments);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("stage 3: fail reason=set-up\n"), std::string::npos) << run.output;
  }
  // Stage 2 is there and stands: played by hand, the run goes on until its end.
  const test::RunResult stands = Catdash("setup", "--stage 2 --frames 300");
  EXPECT_EQ(stands.status, 0) << stands.output;
  EXPECT_EQ(stands.output.find("stage 2: "), std::string::npos) << stands.output;
}

TEST_F(DirectStart, ARestartDuringAWatchedRunEndsItsReportAsLeft) {
  // The report watched the stage scene that the restart replaced: one line, then the end.
  const fs::path script = dir_ / "restart.script";
  std::ofstream(script) << "10 click Canvas_Stage/Button_Pause\n"
                           "11 expect Canvas_Stage/Panel_Pause active\n"
                           "11 click Canvas_Stage/Panel_Pause/Panel_Pause_Box/Button_Pause_Restart\n"
                           "30 quit\n";
  const test::RunResult run = Catdash("restart", "--stage 2 --autoplay --script '" + script.string() + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("stage 2: fail reason=left time="), std::string::npos) << run.output;
}

TEST_F(DirectStart, MissingPhysicsLayersStopTheGameWithAMessage) {
  const ContentDir content(ContentWithout({"Physics/layers.json"}));
  for (const char* arguments : {"--frames 5", "--stage 1 --autoplay"}) {
    SCOPED_TRACE(arguments);
    const test::RunResult run = Catdash("layers", arguments);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Physics/layers.json is missing"), std::string::npos) << run.output;
    EXPECT_TRUE(Saves("layers").empty()) << "nothing ran";
  }
}

}  // namespace

// Runs through the menus of the game binary, as a returning player: the saved language
// after the sign-in and the title, and a stage picked on the list, cleared by the
// autopilot, then the next one from the clear screen.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// Each test works in its own data folder: the game first makes a save there, MakeSave edits it as
// JSON and writes it back, and a timed script then drives a headless run on it. What the run did
// is read from outside, through the catdash-save binary and, for the stage events, through the
// run's SQLite store. MakeSave has to come before the scripted run, since that run starts from the
// edited save. The fixed player name ties the runs, the save path and the edits to one file.
constexpr const char* kPlayer = "returning";

class MenuRuns : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep apart tests that run at the same time; remove_all then
    // clears what an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("catdash_menu_runs_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  test::RunResult Game(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"), "--headless --data-dir '" + (dir_ / "data").string() +
                                                              "' --user " + kPlayer + " " + arguments);
  }
  fs::path SavePath() const { return dir_ / "data" / "Datas" / (std::string("PlayData_g_") + kPlayer + ".ec"); }
  nlohmann::json Show() {
    const test::RunResult shown = test::RunBinary(test::BuildBinary("catdash-save"), "show '" + SavePath().string() + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    // Parsing without exceptions gives a discarded value on bad output; that becomes an empty
    // object, so callers fail on their own comparisons and can still use value().
    const nlohmann::json record = nlohmann::json::parse(shown.output, nullptr, false);
    return record.is_object() ? record : nlohmann::json::object();
  }
  // The player's save after a first start, changed by `change`.
  template <typename Change>
  void MakeSave(Change change) {
    ASSERT_EQ(Game("--scene StageList --frames 2").status, 0);
    nlohmann::json record = Show();
    ASSERT_TRUE(record.is_object());
    change(record);
    const fs::path json = dir_ / "record.json";
    std::ofstream(json) << record.dump();
    const test::RunResult written = test::RunBinary(test::BuildBinary("catdash-save"),
                                                    "write '" + json.string() + "' '" + SavePath().string() + "'");
    ASSERT_EQ(written.status, 0) << written.output;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << text;
    return file.string();
  }
  // The parameters of the "stage_clear" events in the run's cloud store, in order.
  std::vector<std::string> StageClearEvents() const {
    std::vector<std::string> events;
    sqlite3* db = nullptr;
    const std::string file = (dir_ / "data" / "cloud.sqlite3").string();
    // Read-only mode does not create a missing file, so a run that left no store is a failure and
    // not an empty list. The handle is closed on this path too, as SQLite can hand one back with
    // an error.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
      sqlite3_close(db);
      return events;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT param_name FROM analytics_events WHERE name = 'stage_clear' ORDER BY id", -1,
                           &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The text pointer is good only until the next step, so the string copies it at once.
        events.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      }
    } else {
      ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The statement goes before the connection: sqlite3_close refuses while one is open.
    // Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return events;
  }

  fs::path dir_;
};

nlohmann::json StageRecord(int number, int stars, bool cleared) {
  return {{"stageNumber", number}, {"stageName", "Stage" + std::to_string(number)}, {"stars", stars},
          {"isClear", cleared}};
}

TEST_F(MenuRuns, TheSavedLanguageIsUsedAfterSignInAndTitleAndLangOverridesItForTheRun) {
  const struct {
    int saved;         // Define::Language as stored: 0 EN, 1 KR, 2 JP, 3 TC, 4 SC
    const char* lang;  // --lang, or ""
    const char* room;  // the stage list's room button
  } kCases[] = {
      {2, "", "ルーム"},
      {4, "", "房间"},
      {2, "KR", "방"},
      {0, "tc", "房間"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.saved) + " " + c.lang);
    fs::remove_all(dir_ / "data");
    MakeSave([&](nlohmann::json& record) { record["language"] = c.saved; });
    const std::string script =
        Write("lang.script", std::string("3 expect Canvas/Button_Play active\n"
                                         "4 click Canvas/Button_Play\n"
                                         "7 expect Canvas/Button_Room/Image_Label/Text_Room text=") +
                                 c.room + "\n7.5 quit\n");
    const std::string lang = *c.lang != '\0' ? std::string(" --lang ") + c.lang : std::string();
    const test::RunResult run = Game("--script '" + script + "'" + lang);
    EXPECT_EQ(run.status, 0) << run.output;
    // -1 is no stored language, so a record without the key fails as well.
    EXPECT_EQ(Show().value("language", -1), c.saved) << "--lang is for the run only";
  }
}

// The first column is the time of the step. From the start click at 4 to the check at 70 the
// autopilot has 66 for stage 2, and from the NEXT click at 70 to 135 it has 65 for stage 3; a
// slower autopilot needs later steps.
constexpr const char* kListThenNext = R"(# stage 2 from the list: open, not cleared yet
3 click Canvas/Scroll_Level/Content_Level/Page1/Stage2
4 expect Canvas/Panel_Ready active
4 click Canvas/Panel_Ready/Image_Frame/Button_Start
# the autopilot clears it; the clear screen's NEXT opens stage 3 in a new stage scene
70 expect Canvas_Clear/Panel_Clear/Stars/Star3 active
70 expect Canvas_Clear/Panel_Clear/Button_Next_Stage active
70 click Canvas_Clear/Panel_Clear/Button_Next_Stage
# the autopilot plays the reloaded stage to its end
80 expect Canvas_Stage/Button_Pause active
135 expect Canvas_Clear/Panel_Clear/Stars/Star3 active
135.5 quit
)";

TEST_F(MenuRuns, AStagePickedOnTheListReportsItsFirstClearAndNextPlaysOn) {
  MakeSave([](nlohmann::json& record) {
    record["stageClearInfoList"] = {StageRecord(1, 3, true), StageRecord(2, 0, false)};
  });
  const std::string script = Write("next.script", kListThenNext);
  const test::RunResult run = Game("--autoplay --scene StageList --script '" + script + "'");
  EXPECT_EQ(run.status, 0) << run.output;

  // The list counted stage 2 as open before it was played: still its first clear.
  EXPECT_EQ(StageClearEvents(), (std::vector<std::string>{"stage_2", "stage_3"}));
  const nlohmann::json after = Show();
  // The whole list is compared, order included: stage 1 is unchanged, 2 and 3 were played, and
  // clearing 3 opened stage 4 with no stars.
  EXPECT_EQ(after["stageClearInfoList"], nlohmann::json({StageRecord(1, 3, true), StageRecord(2, 3, true),
                                                          StageRecord(3, 3, true), StageRecord(4, 0, false)}));
}

}  // namespace

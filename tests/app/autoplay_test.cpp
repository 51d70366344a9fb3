// The autopilot plays the opening stages through the game binary, and a recorded run
// replays to the same result.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, below which every run names its data folder.
class Autoplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("catdash_autoplay_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A run in a data folder of its own (a first run: fresh progress).
  test::RunResult Catdash(const std::string& folder, const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --data-dir '" + (dir_ / folder).string() + "' " + arguments);
  }
  // The result line of a run's output.
  static std::string ResultLine(const std::string& output) {
    std::smatch match;
    // Static, so the pattern is compiled once. The match ends at the newline, and output without a
    // result line gives an empty string.
    static const std::regex kLine(R"(stage \d+: (clear|fail) [^\n]*)");
    return std::regex_search(output, match, kLine) ? match.str(0) : std::string();
  }

  fs::path dir_;
};

// Each stage runs in a new folder, so no stage builds on the progress of the one before.
TEST_F(Autoplay, ClearsStagesOneToTenWithThreeStars) {
  for (int stage = 1; stage <= 10; ++stage) {
    const test::RunResult run = Catdash("stage" + std::to_string(stage), "--stage " + std::to_string(stage) + " --autoplay");
    const std::string line = ResultLine(run.output);
    EXPECT_EQ(run.status, 0) << line;
    // The back-references \1 and \2 demand that the found count equals the total: coins=12/12
    // matches, coins=11/12 does not. The line must match from end to end.
    EXPECT_TRUE(std::regex_match(line, std::regex("stage " + std::to_string(stage) +
                                                   R"(: clear stars=3 coins=(\d+)/\1 bears=(\d+)/\2 time=\d+\.\d\d)")))
        << "stage " << stage << ": " << line;
  }
}

TEST_F(Autoplay, AFailIsOneLineAndExitStatusOne) {
  // Stage 2 without a single press: the cat runs into the first pit.
  const fs::path empty = dir_ / "nothing.txt";
  {
    std::FILE* file = std::fopen(empty.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Only the header line is written, with no input after it. The stage comes from here, as the
    // command line below names none.
    std::fputs("# catdash input recording: stage=2 cat=Cat1 goal=Goal1\n", file);
    std::fclose(file);
  }
  const test::RunResult run = Catdash("fail", "--replay '" + empty.string() + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(std::regex_match(ResultLine(run.output), std::regex(R"(stage 2: fail reason=fall time=\d+\.\d\d)")))
      << run.output;
}

// Recording and replay use separate data folders, so the replay can't lean on progress the first
// run saved. The lines are compared whole, which includes the time to the hundredth.
TEST_F(Autoplay, ARecordedRunReplaysToTheSameResult) {
  const fs::path recording = dir_ / "stage2.rec";
  const test::RunResult recorded =
      Catdash("record", "--stage 2 --autoplay --record '" + recording.string() + "'");
  const std::string line = ResultLine(recorded.output);
  // Without this check, two runs that print no result would count as equal.
  ASSERT_FALSE(line.empty()) << recorded.output;
  ASSERT_TRUE(fs::exists(recording));

  const test::RunResult replayed = Catdash("replay", "--replay '" + recording.string() + "'");
  EXPECT_EQ(ResultLine(replayed.output), line);
  EXPECT_EQ(replayed.status, recorded.status);
}

// Every call is limited to one frame, so a flag accepted by mistake ends the run soon and shows as
// a wrong exit status.
TEST_F(Autoplay, StageFlagsAreChecked) {
  EXPECT_EQ(Catdash("flags", "--autoplay --frames 1").status, 2);
  EXPECT_NE(Catdash("flags", "--stage 99 --frames 1").status, 0);
  const test::RunResult badCat = Catdash("flags", "--stage 1 --cat NoCat --frames 1");
  EXPECT_EQ(badCat.status, 2);
  EXPECT_NE(badCat.output.find("no cat \"NoCat\""), std::string::npos) << badCat.output;
}

}  // namespace

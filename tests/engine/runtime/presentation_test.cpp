/*
 * Runs whole presentations headless and checks the flag parsers that feed them. Each run test
 * fills a PresentationOptions, often with a script written to the temporary directory, passes it
 * to Presentation::Run with a local Engine, and then reads the exit status, the log or the state
 * left in the engine. The statuses told apart are 0 for a normal end, 2 for a script that does not
 * parse and 3 for a failed expectation. The parser tests are tables of accepted and rejected flag
 * texts.
 */
#include "engine/runtime/presentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"

namespace engine {
namespace {

// The process id in the name keeps test processes running side by side off each other's files;
// within one process the same name gives the same path.
std::filesystem::path Temp(const std::string& name) {
  return std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name);
}

std::string WriteScript(const std::string& name, const std::string& text) {
  auto path = Temp(name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Run opens the path.
  std::ofstream(path) << text;
  return path.string();
}

TEST(Presentation, HeadlessScriptClicksExpectsAndShoots) {
  Engine engine;
  ASSERT_TRUE(engine.LoadSceneNow("Demo"));
  auto shot = Temp("catdash_script_shot.png");
  auto timed = Temp("catdash_timed_shot.png");
  // A file left by an earlier process with the same id would satisfy the exists checks below.
  std::filesystem::remove(shot);
  std::filesystem::remove(timed);
  PresentationOptions options;
  options.headless = true;
  options.scriptFile = WriteScript("catdash_demo_script.txt",
                                   "# press the play button\n"
                                   "0.1 click Canvas/Panel/Button_Play\n"
                                   "0.2 expect Canvas/Panel/Text_JP text=ねこがはしる！\n"
                                   "0.2 expect Canvas/Panel active\n"
                                   "0.3 screenshot " + shot.string() + "\n"
                                   "0.5 quit\n");
  options.screenshots = {{0.4, timed.string()}};
  // Only a backstop: the script quits at 0.5 s, and the check for less than 1 s below tells that
  // end from this one.
  options.maxSeconds = 10;
  EXPECT_EQ(Presentation::Run(engine, options), 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_TRUE(std::filesystem::exists(timed));
  EXPECT_LT(engine.time().unscaledTime(), 1.0) << "quit by the script";
  auto* button = engine.scene().Find("Canvas/Panel/Button_Play")->GetComponent<Button>();
  EXPECT_EQ(button->clickCount(), 1);
}

TEST(Presentation, FailedExpectationGivesStatus3) {
  LogCapture log;
  Engine engine;
  ASSERT_TRUE(engine.LoadSceneNow("Demo"));
  PresentationOptions options;
  options.headless = true;
  options.scriptFile = WriteScript("catdash_fail_script.txt", "0 expect Canvas/Panel inactive\n0.1 quit\n");
  EXPECT_EQ(Presentation::Run(engine, options), 3);
  // Contains looks for a part of the message, so the directory and process id in front of the file
  // name do not matter.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "catdash_fail_script.txt:1: expected Canvas/Panel inactive"));
}

TEST(Presentation, BadScriptFileGivesStatus2) {
  LogCapture log;
  Engine engine;
  PresentationOptions options;
  options.headless = true;
  // The script has no quit and no limit is set, so the run ends here only because the unknown
  // command is refused.
  options.scriptFile = WriteScript("catdash_bad_script.txt", "0 dance\n");
  EXPECT_EQ(Presentation::Run(engine, options), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "catdash_bad_script.txt:1: unknown command"));
}

TEST(Presentation, FrameLimitEndsTheRun) {
  Engine engine;
  PresentationOptions options;
  options.headless = true;
  options.maxFrames = 30;
  EXPECT_EQ(Presentation::Run(engine, options), 0);
  EXPECT_EQ(engine.time().frameCount(), 30);
}

struct FlagCase {
  const char* flag;
  bool valid;
  // Compared only when valid is true; rejected rows fill this and file with placeholders.
  double seconds;
  const char* file;
};

class ScreenshotFlag : public testing::TestWithParam<FlagCase> {};

TEST_P(ScreenshotFlag, Parses) {
  auto parsed = Presentation::ParseScreenshotFlag(GetParam().flag);
  ASSERT_EQ(parsed.has_value(), GetParam().valid) << GetParam().flag;
  if (parsed) {
    EXPECT_DOUBLE_EQ(parsed->first, GetParam().seconds);
    EXPECT_EQ(parsed->second, GetParam().file);
  }
}

// The time ends at the first colon, so "0:shots/a:b.png" gives 0 and "shots/a:b.png". Time 0 is
// accepted; a negative, missing or non-numeric time and an empty file name are not.
INSTANTIATE_TEST_SUITE_P(Flags, ScreenshotFlag,
                         testing::Values(FlagCase{"2.5:out.png", true, 2.5, "out.png"},
                                         FlagCase{"0:shots/a:b.png", true, 0.0, "shots/a:b.png"},
                                         FlagCase{"out.png", false, 0, ""}, FlagCase{":out.png", false, 0, ""},
                                         FlagCase{"2:", false, 0, ""}, FlagCase{"-1:x.png", false, 0, ""},
                                         FlagCase{"two:x.png", false, 0, ""}));

struct SizeCase {
  const char* flag;
  bool valid;
  int width;
  int height;
};

class WindowSizeFlag : public testing::TestWithParam<SizeCase> {};

TEST_P(WindowSizeFlag, Parses) {
  auto parsed = Presentation::ParseWindowSize(GetParam().flag);
  ASSERT_EQ(parsed.has_value(), GetParam().valid) << GetParam().flag;
  if (parsed) {
    EXPECT_EQ(parsed->first, GetParam().width);
    EXPECT_EQ(parsed->second, GetParam().height);
  }
}

// Either case of the x separates the two numbers, and each must be read whole: "12a0x720" is
// rejected, not taken as 12. Zero, negative and very large sizes fail too.
INSTANTIATE_TEST_SUITE_P(Flags, WindowSizeFlag,
                         testing::Values(SizeCase{"1280x720", true, 1280, 720}, SizeCase{"2560X1440", true, 2560, 1440},
                                         SizeCase{"1x1", true, 1, 1}, SizeCase{"1280", false, 0, 0},
                                         SizeCase{"x720", false, 0, 0}, SizeCase{"1280x", false, 0, 0},
                                         SizeCase{"0x720", false, 0, 0}, SizeCase{"-5x720", false, 0, 0},
                                         SizeCase{"1280x720x3", false, 0, 0}, SizeCase{"99999x720", false, 0, 0},
                                         SizeCase{"12a0x720", false, 0, 0}));

}  // namespace
}  // namespace engine

/*
 * Checks the text scripts that drive the game with timed input, first the parser alone and then
 * the runner on a real scene. Parse turns text into commands sorted by time, or gives no script
 * and an error that names the source and line. The runner carries out the commands that are due on
 * each frame, feeding an Input whose pointer events then go through the EventSystem to the
 * buttons. Its exit status tells a failed expectation apart from a script that could not go on.
 */
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/input_script_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

using Kind = InputScriptCommand::Kind;

TEST(InputScript, ParsesEveryCommand) {
  std::string error;
  auto script = InputScript::Parse(
      "# start\n"
      "0.5 click Canvas/OptionBox/Button_Save\n"
      "\n"
      "1 drag Canvas/Panel_Room/Girl 40 -10.5 0.25   # move her\n"
      "1.5 press Jump\n"
      "2 release Jump\n"
      "2 key Escape\n"
      "3 screenshot shots/a.png\n"
      "3.5 print \"Canvas/Text Title\"\n"
      "4 expect Canvas/Box active\n"
      "4 expect Canvas/Box inactive\n"
      "4 expect Canvas/Text_Message text=PURCHASE? # not a comment\n"
      "5 quit\n",
      "test.txt", error);
  ASSERT_TRUE(script.has_value()) << error;
  const auto& c = script->commands;
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].kind, Kind::Click);
  EXPECT_EQ(c[0].target, "Canvas/OptionBox/Button_Save");
  EXPECT_DOUBLE_EQ(c[0].time, 0.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, Kind::Drag);
  EXPECT_FLOAT_EQ(c[1].delta.x, 40.0f);
  EXPECT_FLOAT_EQ(c[1].delta.y, -10.5f);
  EXPECT_DOUBLE_EQ(c[1].seconds, 0.25);
  EXPECT_EQ(c[2].kind, Kind::Press);
  EXPECT_EQ(c[2].target, "Jump");
  EXPECT_EQ(c[3].kind, Kind::Release);
  EXPECT_EQ(c[4].kind, Kind::Key);
  EXPECT_EQ(c[5].kind, Kind::Screenshot);
  // Quotes let a path contain a space, and they are not part of the target.
  EXPECT_EQ(c[6].target, "Canvas/Text Title");
  EXPECT_EQ(c[7].expectation, InputScriptCommand::Expectation::Active);
  EXPECT_EQ(c[8].expectation, InputScriptCommand::Expectation::Inactive);
  // After text= the rest of the line is taken as it stands, so a # there belongs to the text,
  // while the # after the drag command starts a comment.
  EXPECT_EQ(c[9].text, "PURCHASE? # not a comment");
  EXPECT_EQ(c[10].kind, Kind::Quit);
}

// Commands with equal times must keep their order in the file. If press and release at time 1 were
// swapped, the button would end up held.
TEST(InputScript, SortsByTimeKeepingFileOrderForTies) {
  std::string error;
  auto script = InputScript::Parse("2 quit\n1 press Jump\n1 release Jump\n", "s", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->commands[0].kind, Kind::Press);
  EXPECT_EQ(script->commands[1].kind, Kind::Release);
  EXPECT_EQ(script->commands[2].kind, Kind::Quit);
}

// One line that must be refused, and a part of the message expected for it.
struct BadLine {
  const char* text;
  const char* message;
};

class InputScriptErrors : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrors, NameTheLine) {
  std::string error;
  std::string text = std::string("0 press Jump\n") + GetParam().text + "\n";
  EXPECT_FALSE(InputScript::Parse(text, "play.txt", error).has_value());
  EXPECT_NE(error.find("play.txt:2: "), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lines, InputScriptErrors,
                         testing::Values(BadLine{"soon click A", "time must be seconds"},
                                         BadLine{"-1 quit", "time must be seconds"},
                                         BadLine{"1", "command missing"},
                                         BadLine{"1 jump", "unknown command \"jump\""},
                                         BadLine{"1 click", "click needs a PATH"},
                                         BadLine{"1 drag A 10", "drag needs PATH DX DY SECONDS"},
                                         BadLine{"1 drag A ten 0 1", "drag needs numbers"},
                                         BadLine{"1 expect A visible", "expect needs active, inactive or text="},
                                         BadLine{"1 quit now", "unexpected text after quit"},
                                         BadLine{"1 press", "press needs a BUTTON"}));

// The runner on a real scene: a click reaches a button, a covered one is not hit.
class ScriptRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject& canvas = test::MakeCanvas(engine.scene());
    GameObject& b = test::MakeRect(engine.scene(), canvas, "Button_OK", {50, 0}, {60, 30});
    test::AddImage(b);
    ok = b.AddComponent<Button>();
    GameObject& label = test::MakeRect(engine.scene(), b, "Text", {0, 0}, {60, 30});
    label.AddComponent<Text>()->text = "<#909090>OK</color>";
    // The covered button and the panel share a position, and the panel is larger and made later,
    // so it lies on top and takes the click. The button itself stays active, although the field is
    // called hidden.
    GameObject& covered = test::MakeRect(engine.scene(), canvas, "Button_Covered", {-50, 0}, {60, 30});
    test::AddImage(covered);
    hidden = covered.AddComponent<Button>();
    GameObject& cover = test::MakeRect(engine.scene(), canvas, "Panel_Block", {-50, 0}, {100, 100});
    test::AddImage(cover);
  }

  // Parses the script and plays it for at most the given number of frames of 0.1 seconds, or until
  // a quit is requested, then returns the runner's exit status. The cap ends scripts that have no
  // quit.
  int Run(const std::string& text, int frames) {
    std::string error;
    auto script = InputScript::Parse(text, "t.txt", error);
    EXPECT_TRUE(script) << error;
    InputScriptRunner::Hooks hooks;
    hooks.out = &out;
    hooks.screenshot = [this](const std::string& file) {
      shots.push_back(file);
      return true;
    };
    InputScriptRunner runner(*script, hooks);
    for (int i = 0; i < frames && !engine.application().IsQuitRequested(); ++i) {
      // The order within a frame matters. The engine's clock advances first, then the runner feeds
      // the commands now due into input, Update makes them this frame's button state, and the
      // pointer events they queued are delivered to the scene. With Update ahead of the runner, a
      // press would show up one frame late.
      engine.RunFrame(0.1f);
      runner.Run(engine, input, engine.time().unscaledTime());
      input.Update();
      events.Process(engine.scene(), engine.screenSize(), input.TakePointerEvents());
    }
    return runner.exitStatus();
  }

  Engine engine;
  Input input;
  EventSystem events;
  // Both point to components of objects in the engine's scene and are set in SetUp, so they are of
  // use only while engine lives.
  Button* ok = nullptr;
  Button* hidden = nullptr;
  std::ostringstream out;
  std::vector<std::string> shots;
};

TEST_F(ScriptRunnerTest, ClickHitsOnlyWhatIsOnTop) {
  EXPECT_EQ(Run("0.1 click Canvas/Button_OK\n0.1 click Canvas/Button_Covered\n0.3 quit\n", 10), 0);
  EXPECT_EQ(ok->clickCount(), 1);
  EXPECT_EQ(hidden->clickCount(), 0);
  EXPECT_TRUE(engine.application().IsQuitRequested());
}

TEST_F(ScriptRunnerTest, PrintAndExpect) {
  LogCapture log;
  int status = Run(
      "0 print Canvas/Button_OK\n"
      "0 expect Canvas/Button_OK text=OK\n"
      "0 expect Canvas/Button_OK active\n"
      "0 expect Canvas/Button_OK inactive\n"
      "0 screenshot a.png\n"
      "0.2 quit\n",
      5);
  EXPECT_EQ(out.str(), "Canvas/Button_OK active=1 text=\"<#909090>OK</color>\"\n");
  EXPECT_EQ(status, InputScriptRunner::kExpectFailedStatus);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "t.txt:4: expected Canvas/Button_OK inactive"));
  // A count of one shows that the expectations that held logged nothing. The screenshot after the
  // failed one is still taken, so a failed expectation changes the exit status without stopping
  // the script.
  EXPECT_EQ(log.Count(LogLevel::Error, "expected"), 1);
  EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
}

TEST_F(ScriptRunnerTest, UnknownPathStopsWithTheLine) {
  LogCapture log;
  // Ten frames cover only about one second, far short of the quit at 5, so the quit request
  // checked below must come from the bad path itself.
  EXPECT_EQ(Run("0 press Jump\n0.1 click Canvas/Nope\n5 quit\n", 10), InputScriptRunner::kScriptErrorStatus);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "t.txt:2: no object at path \"Canvas/Nope\""));
  EXPECT_TRUE(engine.application().IsQuitRequested());
}

TEST_F(ScriptRunnerTest, PressHoldsTheNamedButton) {
  // Two frames are enough to reach 0.1 seconds. The script has no release, so the button is still
  // held when the run ends.
  EXPECT_EQ(Run("0.1 press Attack\n", 2), 0);
  EXPECT_TRUE(input.GetButton("Attack"));
}

}  // namespace
}  // namespace engine

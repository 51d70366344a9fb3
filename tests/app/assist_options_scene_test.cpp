// The assist options through the game binary: chosen in the options box, kept in the
// settings file beside the save (the save record unchanged), and played: a slower game
// takes more real time and earns the same stars.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/game_folder_test.h"

namespace {

namespace fs = std::filesystem;

class AssistOptions : public test::GameFolderTest {
 protected:
  // A file that can't be opened reads as an empty string.
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The result line from "stage 1: clear" up to the line's end, or empty when the run did not
  // clear. On a last line without a newline, substr cuts the oversized length to what is left.
  static std::string ClearLine(const std::string& output) {
    const std::size_t at = output.find("stage 1: clear");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
  }
};

// The runs share one data folder and build on each other: full speed first, then the options box,
// then the same stage with the settings that box left behind.
TEST_F(AssistOptions, ChosenInTheOptionsBoxAndPlayedAtThatSpeed) {
  const std::string fullSpeed = ClearLine(Game("--stage 1 --autoplay").output);
  // Also makes sure the line is not empty, as the last comparison would otherwise pass on two runs
  // that both failed to clear.
  ASSERT_NE(fullSpeed.find("stars=3"), std::string::npos) << fullSpeed;
  // Enough frames for a clear at full speed: the slower game is still running then.
  ASSERT_NE(ClearLine(Game("--stage 1 --autoplay --frames 5000").output), "");
  // Taken after the full-speed runs and before the options are touched, so a difference later can
  // only come from the options run.
  const std::string save = Read(dir_ / "data" / "Datas" / "PlayData_g_p.ec");

  const fs::path script = dir_ / "assist.script";
  const std::string row = "Canvas/AssistBox/Panel_Assist/Image_Frame/";
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the game reads it. Each click is followed a tenth of a second later by the check
  // of what it changed; two clicks on the speed go from 100% to 85% to 70%.
  std::ofstream(script) << "2.0 click Canvas/Button_Option\n"
                           "2.2 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Assist\n"
                        << "2.4 expect " << row << "Button_Speed/Text_Label text=游戏速度\n"
                        << "2.4 expect " << row << "Button_Speed/Text_Value text=100%\n"
                        << "2.4 expect " << row << "Button_Flashing/Text_Label text=减少闪烁\n"
                        << "2.4 expect " << row << "Button_Flashing/Text_Value text=关\n"
                        << "2.5 click " << row << "Button_Speed\n"
                        << "2.6 expect " << row << "Button_Speed/Text_Value text=85%\n"
                        << "2.7 click " << row << "Button_Speed\n"
                        << "2.8 expect " << row << "Button_Speed/Text_Value text=70%\n"
                        << "2.9 click " << row << "Button_Flashing\n"
                        << "3.0 expect " << row << "Button_Flashing/Text_Value text=开\n"
                        << "3.1 click " << row << "Button_Close\n"
                        << "3.2 expect Canvas/AssistBox/Panel_Assist inactive\n"
                        << "3.3 quit\n";
  // The language is fixed because the script compares the labels as Chinese text.
  const test::RunResult chosen = Game("--lang SC --scene StageList --script '" + script.string() + "'");
  ASSERT_EQ(chosen.status, 0) << chosen.output;
  // Compared as parsed values, so the order of keys and the spacing don't matter, but an extra or
  // missing key fails.
  const nlohmann::json settings = nlohmann::json::parse(Read(dir_ / "data" / "Datas" / "Settings_g_p.json"));
  EXPECT_EQ(settings, nlohmann::json::parse(R"({"ghost": true, "gameSpeed": 70, "reducedFlashing": true})"));
  EXPECT_EQ(Read(dir_ / "data" / "Datas" / "PlayData_g_p.ec"), save) << "the save record is not touched";

  EXPECT_EQ(ClearLine(Game("--stage 1 --autoplay --frames 5000").output), "") << "70 % needs more frames";
  // The whole line is compared, not just the stars, so every value the game prints on it must
  // match the full-speed run.
  EXPECT_EQ(ClearLine(Game("--stage 1 --autoplay").output), fullSpeed) << "same run, same stars, same game time";
}

}  // namespace

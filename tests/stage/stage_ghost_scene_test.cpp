// The best run's ghost through the game binary: kept at a clear, replaced only by a better
// clear, drawn without touching anything, and switched off in the options box.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stage/ghost_track.h"
#include "support/game_folder_test.h"

namespace {

namespace fs = std::filesystem;

constexpr char kClearLine[] = "stage 1: clear stars=3 coins=180/180 bears=2/2 time=";

class StageGhostBinary : public test::GameFolderTest {
 protected:
  fs::path GhostFile() const { return dir_ / "data" / "Datas" / "Ghosts" / "g_p" / "Stage1.ghost"; }
  std::optional<GhostTrack> ReadGhost() const {
    std::ifstream in(GhostFile(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    return GhostTrack::Decode(bytes, error);
  }
  void WriteGhost(const GhostTrack& track) const {
    const std::vector<std::uint8_t> bytes = track.Encode();
    std::ofstream(GhostFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string ClearStageOne(const std::string& more = "") const {
    const test::RunResult run = Game("--stage 1 --autoplay " + more);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::size_t at = run.output.find(kClearLine);
    EXPECT_NE(at, std::string::npos) << run.output;
    return at == std::string::npos ? "" : run.output.substr(at, run.output.find('\n', at) - at);
  }
};

TEST_F(StageGhostBinary, AClearKeepsTheRunAndOnlyABetterOneReplacesIt) {
  const std::string line = ClearStageOne();
  std::optional<GhostTrack> kept = ReadGhost();
  ASSERT_TRUE(kept) << "no ghost after a clear";
  EXPECT_EQ(kept->stageNumber, 1);
  EXPECT_EQ(kept->stars, 3);
  EXPECT_EQ(kept->coins, 180);
  EXPECT_EQ(kept->sheet, "Sprites/Cats/Cat1/cat");
  // One sample per physics step (0.02 s) from "GO" to the goal.
  const double seconds = std::stod(line.substr(std::string(kClearLine).size()));
  EXPECT_NEAR(static_cast<double>(kept->samples.size()) * 0.02, seconds, 0.05);
  EXPECT_GT(kept->samples.back().x, kept->samples.front().x + 50.0f) << "the cat ran along the stage";
  bool ran = false;
  bool jumped = false;
  for (const auto& sample : kept->samples) {
    ran |= sample.state == GhostTrack::StateIndex("CatRun");
    jumped |= sample.state == GhostTrack::StateIndex("CatJumpUp");
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(jumped);

  // A kept run that is better (faster here) stays; a worse one (fewer coins) is replaced.
  GhostTrack faster = *kept;
  faster.samples.resize(faster.samples.size() - 10);
  WriteGhost(faster);
  ClearStageOne();
  EXPECT_EQ(ReadGhost()->samples.size(), faster.samples.size());
  GhostTrack poorer = *kept;
  poorer.coins = 100;
  WriteGhost(poorer);
  ClearStageOne();
  EXPECT_EQ(ReadGhost()->coins, 180);

  // A damaged ghost file is logged and replaced by the next clear.
  std::ofstream(GhostFile(), std::ios::trunc) << "damaged";
  const test::RunResult run = Game("--stage 1 --autoplay");
  EXPECT_NE(run.output.find("Ghost not read"), std::string::npos) << run.output;
  EXPECT_TRUE(ReadGhost());
}

// The ghost runs through coins, bears and enemies of its own path: this run is the same
// with a ghost placed right where they are, and with none.
TEST_F(StageGhostBinary, TheGhostTouchesNothing) {
  const std::string alone = ClearStageOne();
  GhostTrack ahead = *ReadGhost();
  for (auto& sample : ahead.samples) sample.x += 3.0f;  // always a little ahead of the cat
  WriteGhost(ahead);
  EXPECT_EQ(ClearStageOne(), alone);
  // Drawn: the ghost cat stands at the kept run's first step before "GO".
  const fs::path script = dir_ / "ghost.script";
  std::ofstream(script) << "0.5 expect Ghost/GhostCat active\n0.6 quit\n";
  const test::RunResult run = Game("--stage 1 --script '" + script.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
}

// Off in the options box (saved beside the save, not in it): no ghost is drawn and no
// run is recorded.
TEST_F(StageGhostBinary, TheOptionsBoxTurnsTheGhostOff) {
  ClearStageOne();
  const fs::path options = dir_ / "options.script";
  std::ofstream(options) << "2.0 click Canvas/Button_Option\n"
                            "2.2 click Canvas/OptionBox/Panel_Option/Image_Frame/Button_Assist\n"
                            "2.4 expect Canvas/AssistBox/Panel_Assist active\n"
                            "2.4 expect Canvas/AssistBox/Panel_Assist/Image_Frame/Text_Title text=도우미\n"
                            "2.4 expect Canvas/AssistBox/Panel_Assist/Image_Frame/Button_Ghost/Text_Value text=켜짐\n"
                            "2.5 click Canvas/AssistBox/Panel_Assist/Image_Frame/Button_Ghost\n"
                            "2.6 expect Canvas/AssistBox/Panel_Assist/Image_Frame/Button_Ghost/Text_Value text=꺼짐\n"
                            "2.7 key Escape\n"
                            "2.9 expect Canvas/AssistBox/Panel_Assist inactive\n"
                            "3.0 quit\n";
  const test::RunResult set = Game("--lang KR --scene StageList --script '" + options.string() + "'");
  ASSERT_EQ(set.status, 0) << set.output;
  std::ifstream settings(dir_ / "data" / "Datas" / "Settings_g_p.json");
  const std::string text{std::istreambuf_iterator<char>(settings), {}};
  EXPECT_NE(text.find("\"ghost\": false"), std::string::npos) << text;

  fs::remove(GhostFile());
  ClearStageOne();
  EXPECT_FALSE(fs::exists(GhostFile())) << "nothing recorded while the ghost is off";
  const fs::path script = dir_ / "ghost.script";
  std::ofstream(script) << "0.5 expect Ghost/GhostCat active\n0.6 quit\n";
  const test::RunResult run = Game("--stage 1 --script '" + script.string() + "'");
  EXPECT_EQ(run.status, 2) << "no ghost object in the stage:\n" << run.output;
}

}  // namespace

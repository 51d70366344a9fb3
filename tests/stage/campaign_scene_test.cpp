// The whole campaign, played in this one process the way `catdash --stage N --autoplay`
// and `catdash --replay FILE` play it: the autopilot clears every stage with three stars
// in 45-120 s, and the recorded clear of each stage (tests/stage/fixtures/replays,
// written by tools/stages/record_replays.py) replays to exactly its recorded result, so
// a change of physics or content that breaks a stage shows here. The recordings hold
// nothing but presses and releases of the four control buttons: what a player can give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "autoplay/stage_launcher.h"
#include "autoplay/stage_report.h"
#include "data/common.h"
#include "data/play_info.h"
#include "engine/physics/physics_layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/presentation.h"
#include "platform/data_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStages = 50;
constexpr double kShortest = 45.0;  // s of play the autopilot takes at least, per stage
constexpr double kLongest = 120.0;  // and at most

fs::path ReplayFile(int stage) {
  return fs::path(CATDASH_TESTS_DIR) / "stage" / "fixtures" / "replays" / ("Stage" + std::to_string(stage) + ".rec");
}

// The line a fixture's replay must print ("# result: ..." after the recording).
std::string RecordedResult(const fs::path& file) {
  std::ifstream in(file);
  const std::string tag = "# result: ";
  std::string line;
  std::string result;
  while (std::getline(in, line)) {
    if (line.rfind(tag, 0) == 0) result = line.substr(tag.size());
  }
  return result;
}

// The commands of a recording that are not a press or release of one of the four
// control buttons a player has (an empty list: the run used only those).
std::vector<std::string> NonPlayerInputs(const fs::path& file) {
  static const std::regex kLine(R"(\s*[0-9.]+\s+(press|release)\s+(Jump|Attack|Crouch|Hide)\s*(#.*)?)");
  std::ifstream in(file);
  std::vector<std::string> odd;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (!std::regex_match(line, kLine)) odd.push_back(line);
  }
  return odd;
}

// One run of the app's direct stage start, in a data folder of its own.
std::string PlayStage(const StageLaunchOptions& options, const fs::path& dataDir) {
  std::error_code ignored;
  fs::remove_all(dataDir, ignored);
  Common::SetDatabaseUrl("");
  std::string line;
  {
    const engine::DataFolder::Override dataFolder(dataDir.string());
    engine::Engine engine;
    EXPECT_TRUE(engine.physicsLayers()
                    .LoadFromFile((engine::Resources::DefaultContentDir() / "Physics/layers.json").string())
                    .ok());
    Common::assetResources = &engine.resources();
    StageReport::lastLine.clear();
    if (const engine::Result<void> launched = StageLauncher::Launch(engine, options); !launched.ok()) {
      line = "launch failed: " + launched.error().message;
    } else {
      engine::PresentationOptions presentation;
      presentation.headless = true;
      presentation.scriptFile = options.replayFile;
      engine::Presentation::Run(engine, presentation);
      line = StageReport::lastLine;
    }
    Common::CloseDatabase();
    Common::assetResources = nullptr;
  }
  fs::remove_all(dataDir, ignored);
  return line;
}

double PlaySeconds(const std::string& line) {
  const auto at = line.rfind("time=");
  return at == std::string::npos ? -1.0 : std::stod(line.substr(at + 5));
}

TEST(Campaign, TheAutopilotClearsEveryStageWithThreeStarsAndEachRecordedClearReplays) {
  const fs::path dir = fs::temp_directory_path() / ("catdash_campaign_" + std::to_string(::getpid()));
  for (int stage = 1; stage <= kStages; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    StageLaunchOptions autoplay;
    autoplay.stageNumber = stage;
    autoplay.autoplay = true;
    const std::string played = PlayStage(autoplay, dir / ("play" + std::to_string(stage)));
    EXPECT_TRUE(std::regex_match(played, std::regex("stage " + std::to_string(stage) +
                                                     R"(: clear stars=3 coins=(\d+)/\1 bears=(\d+)/\2 time=\d+\.\d\d)")))
        << played;
    const double seconds = PlaySeconds(played);
    EXPECT_GE(seconds, kShortest) << played;
    EXPECT_LE(seconds, kLongest) << played;

    const fs::path replay = ReplayFile(stage);
    const std::string recorded = RecordedResult(replay);
    ASSERT_FALSE(recorded.empty()) << replay << " has no \"# result:\" line";
    // The recorded clears end as the autopilot's own runs do, to the hundredth of a second.
    EXPECT_EQ(played, recorded) << replay;
    EXPECT_EQ(NonPlayerInputs(replay), std::vector<std::string>{}) << replay;
    StageLaunchOptions playback;
    playback.replayFile = replay.string();
    EXPECT_EQ(PlayStage(playback, dir / ("replay" + std::to_string(stage))), recorded) << replay;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace

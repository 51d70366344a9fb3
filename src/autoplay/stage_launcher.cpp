/*
 * Starts one stage directly: the options are checked, the player is signed in, progress is loaded,
 * and only then is the scene "Stage" requested with a helper object that outlives the scene
 * change. Launch drives this sequence, and its parts pass state through the statics of PlayInfo,
 * PlayManager and StageReport, so the order of the calls matters. A recording's first line,
 * written by Launch, is read back by RecordedStage to choose the stage, cat and goal of a replay.
 * Once the main loop ends, ExitStatus combines its status with the one StageReport left behind.
 */
#include "autoplay/stage_launcher.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

#include "autoplay/autopilot.h"
#include "autoplay/stage_report.h"
#include "data/common.h"
#include "data/define.h"
#include "data/goods.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_recording.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "platform/data_folder.h"
#include "platform/games_service.h"
#include "platform/local_profile.h"
#include "platform/random.h"
#include "services/login.h"
#include "stage/play_manager.h"

namespace {

constexpr const char* kPlatform = "g";
constexpr const char* kRunObjectName = "StageRun";
constexpr const char* kRecordingTitle = "catdash input recording:";
constexpr int kPlayerIdDigits = engine::GamesService::kPlayerIdDigits;

// The first digit is drawn from '1' upwards, so an id never begins with zero and keeps its full
// length if handled as a number.
std::string NewPlayerId() {
  engine::Random random;
  char digits[kPlayerIdDigits + 1] = {};
  for (int i = 0; i < kPlayerIdDigits; ++i) {
    digits[i] = static_cast<char>(i == 0 ? '1' + random.Range(0, 9) : '0' + random.Range(0, 10));
  }
  return std::string(digits, kPlayerIdDigits);
}

// "CatK" / "GoalK" -> K, or 0.
int NumberAfter(const std::string& name, const std::string& prefix) {
  // The name must be longer than the prefix, so a bare "stage=" gives 0 while "stage=12" gives 12.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  try {
    return std::stoi(name.substr(prefix.size()));
  } catch (const std::exception&) {
    // std::stoi throws when no number follows or it does not fit an int; both become 0, which
    // callers take as "none".
    return 0;
  }
}

// The entry found must carry exactly the requested name, so a lookup that answers with a different
// entry still counts as unknown.
engine::Result<void> CheckCat(const std::string& name) {
  if (Goods::GetCatInfo(name) == nullptr || Goods::GetCatInfo(name)->catName != name) {
    return engine::Error{"there is no cat \"" + name + "\""};
  }
  return {};
}

engine::Result<void> CheckGoal(const std::string& name) {
  if (Goods::GetGoalInfo(name) == nullptr || Goods::GetGoalInfo(name)->goalName != name) {
    return engine::Error{"there is no goal \"" + name + "\""};
  }
  return {};
}

// What the stage list records when it opens: the furthest open stage, counted from 1
// as the list counts it (a save with only stage 1 open leaves the store's number as it
// was). The clear unlocks the next stage only beyond this number.
void CountOpenStagesAsTheListDoes() {
  int lastStageNumber = 1;
  const auto list = PlayInfo::GetStageClearInfoList();
  if (!list) return;
  for (const auto& entry : *list) {
    // Only a new maximum is stored: entries 1, 3, 2 store 3 once, and the 2 is passed over.
    if (entry != nullptr && entry->stageNumber > lastStageNumber) {
      lastStageNumber = entry->stageNumber;
      PlayInfo::SetLastStageNumber(entry->stageNumber);
    }
  }
}

}  // namespace

engine::Result<void> StageLauncher::SignInLocally(engine::Engine& engine) {
  std::string error;
  // The app's games service signs in as the sign-in scene would (--user included).
  if (engine::GamesService::Active() != nullptr) {
    if (!Login::SignInWithoutScene(engine, error)) return engine::Error{error};
    return {};
  }
  // Tools and benchmarks without one: the data folder's profile.
  const std::filesystem::path folder = engine::DataFolder::Path();
  std::error_code ignored;
  // The error_code overload does not throw; the outcome is dropped here, and Load and Save below
  // decide whether sign-in fails.
  std::filesystem::create_directories(folder, ignored);
  engine::LocalProfile profile;
  const auto loaded = profile.Load(folder);
  // Stopping here keeps a profile that failed to load from being replaced by a new player below.
  if (loaded.status == engine::LocalProfile::LoadStatus::Failed) return engine::Error{loaded.error};
  if (profile.playerId.empty()) {
    // The first run makes the player; later runs are the same player. A lost profile
    // finds its player again first, so the saves are not orphaned.
    profile.playerId = engine::LocalProfile::RecoverPlayerId(folder, PlayInfo::SavedUserIds(kPlatform), nullptr);
    if (profile.playerId.empty()) profile.playerId = NewPlayerId();
    // Saved before PlayInfo learns the id, so progress is never tied to an id that could not be
    // kept.
    if (!profile.Save(folder, &error)) return engine::Error{error};
  }
  PlayInfo::SetPlatform(kPlatform);
  PlayInfo::SetUserId(profile.playerId);
  PlayInfo::SetEmail(profile.email);
  return {};
}

engine::Result<void> StageLauncher::Launch(engine::Engine& engine, const StageLaunchOptions& given) {
  StageLaunchOptions options = given;
  if (!options.replayFile.empty() && options.stageNumber == 0) {
    std::string cat;
    std::string goal;
    options.stageNumber = RecordedStage(options.replayFile, &cat, &goal);
    if (options.stageNumber == 0) {
      return engine::Error{options.replayFile + ": not a recording of a stage (its first line names none)"};
    }
    // Names given in the options win over the recorded ones. The recording is consulted only when
    // no stage number was given.
    if (options.cat.empty()) options.cat = cat;
    if (options.goal.empty()) options.goal = goal;
  }
  auto stage = Define::GetStageInfo(options.stageNumber);
  if (stage == nullptr || !stage->stageName || options.stageNumber < 1) {
    return engine::Error{"there is no stage " + std::to_string(options.stageNumber)};
  }

  if (!engine.resources().Exists("Scenes/Stage", ".json")) {
    return engine::Error{"there is no scene \"Stage\" in the content folders"};
  }
  if (!options.cat.empty()) {
    if (engine::Result<void> known = CheckCat(options.cat); !known.ok()) return known;
  }
  if (!options.goal.empty()) {
    if (engine::Result<void> known = CheckGoal(options.goal); !known.ok()) return known;
  }

  // The checks above come first because signing in can write a profile and Initialize can write a
  // save; a mistyped name leaves both alone. Initialize needs the player's id, and the count needs
  // the loaded list.
  if (engine::Result<void> signedIn = SignInLocally(engine); !signedIn.ok()) return signedIn;
  Common::Initialize(engine);
  CountOpenStagesAsTheListDoes();
  PlayInfo::SetCurrentStage(stage->stageName);
  // Assigned even when empty, which clears a trial choice left in these statics by an earlier
  // launch.
  PlayManager::trialCatName = options.cat;
  PlayManager::trialGoalName = options.goal;

  // The report watches every direct start: a stage that cannot be set up ends the run
  // with its line; played by hand, that is all it reports.
  const bool report = options.autoplay || !options.recordFile.empty() || !options.replayFile.empty();
  engine::GameObject& run = engine.scene().CreateObject(kRunObjectName);
  engine.MarkPersistent(run);
  // Clears the result of an earlier launch, which ExitStatus would otherwise return for this one.
  StageReport::lastStatus.reset();
  run.AddComponent<StageReport>()->watchPlay = report;
  if (report) {
    if (options.autoplay) run.AddComponent<Autopilot>();
    if (!options.recordFile.empty()) {
      auto* recorder = run.AddComponent<engine::InputRecorder>();
      std::string header = kRecordingTitle;
      header += " stage=";
      header += std::to_string(options.stageNumber);
      header += " cat=";
      // The names actually played are written, not the options, so a run with the selected cat
      // replays with that cat even after the selection changes.
      header += PlayManager::PlayedCatName();
      header += " goal=";
      header += PlayManager::PlayedGoalName();
      if (!recorder->Open(options.recordFile, {header, "replay: catdash --replay FILE --headless"})) {
        return engine::Error{"cannot write the recording " + options.recordFile};
      }
    }
  }
  engine.LoadScene("Stage");
  return {};
}

// No StageReport is added here, so this object leaves no status for ExitStatus.
void StageLauncher::AttachAutopilot(engine::Engine& engine) {
  engine::GameObject& run = engine.scene().CreateObject(kRunObjectName);
  engine.MarkPersistent(run);
  run.AddComponent<Autopilot>();
}

int StageLauncher::ExitStatus(int loopStatus) {
  // A failed loop outranks the stage result: loop 3 with a cleared stage gives 3, loop 0 with a
  // failed stage gives 1.
  if (loopStatus != 0) return loopStatus;
  return StageReport::lastStatus.value_or(loopStatus);
}

int StageLauncher::RecordedStage(const std::string& recordFile, std::string* cat, std::string* goal) {
  std::ifstream in(recordFile);
  std::string line;
  if (!std::getline(in, line)) return 0;
  constexpr std::string_view kMark = "# ";
  const std::string_view title = kRecordingTitle;
  if (line.size() < kMark.size() + title.size() || line.compare(0, kMark.size(), kMark) != 0 ||
      line.compare(kMark.size(), title.size(), title) != 0) {
    return 0;
  }
  std::istringstream words(line.substr(kMark.size() + title.size()));
  std::string word;
  int stage = 0;
  while (words >> word) {
    // Words may come in any order and unknown ones are ignored; "stage=12 cat=Cat3" returns 12 and
    // sets cat to "Cat3". An absent name leaves the caller's string as it was.
    if (word.rfind("stage=", 0) == 0) stage = NumberAfter(word, "stage=");
    if (word.rfind("cat=", 0) == 0 && cat != nullptr) *cat = word.substr(4);
    if (word.rfind("goal=", 0) == 0 && goal != nullptr) *goal = word.substr(5);
  }
  return stage;
}

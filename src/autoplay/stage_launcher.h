#pragma once

#include <string>

#include "engine/core/result.h"

namespace engine {
class Engine;
}

// A direct start of one stage from the command line (`catdash --stage N`), for play
// testing, the autopilot and record / replay: it does what the sign-in scene and the
// stage list would do before "Stage" opens, then opens it. Leaving the stage goes to the
// stage list as usual.
struct StageLaunchOptions {
  int stageNumber = 0;     // 1..50; 0 with replayFile: the number the recording names
  std::string cat;         // "CatK": play this cat for the run ("" = the selected one)
  std::string goal;        // "GoalK": use this goal for the run ("" = the selected one)
  bool autoplay = false;   // the autopilot plays and reports
  std::string recordFile;  // write the run's inputs here ("" = no recording)
  std::string replayFile;  // the recording the run plays back ("" = none)
};

class StageLauncher {
 public:
  // 1. checks the cat and goal names, 2. signs in (SignInLocally), 3. Common::Initialize
  // (loads or creates the progress), 4. counts the open stages into
  // PlayInfo::lastStageNumber as the stage list does, so the clear records and unlocks
  // exactly as for a stage picked there, 5. sets the current stage, 6. makes the cat and
  // goal the trial ones of PlayManager (played, never owned, selected or saved), 7. adds
  // the run helpers (result report, autopilot, input recorder) on an object that moves
  // into the stage, 8. asks for the scene "Stage". Fails with the reason when it cannot.
  static engine::Result<void> Launch(engine::Engine& engine, const StageLaunchOptions& options);

  // The identity the app has: with the app's games service, the sign-in scene's sign-in
  // done at once (Login::SignInWithoutScene: --user, else the profile's player); without
  // one (tools, benchmarks), the data folder's profile (engine::LocalProfile), whose
  // player id is made once and kept. Stores platform "g", the id and the e-mail in
  // PlayInfo.
  static engine::Result<void> SignInLocally(engine::Engine& engine);

  // The autopilot alone on a persistent object (`--autoplay --script` without --stage):
  // it plays each stage the menus open; no result line, the run goes on.
  static void AttachAutopilot(engine::Engine& engine);

  // The exit status after the main loop: that of the stage result when one was reported
  // (0 clear, 1 fail), else `loopStatus`.
  static int ExitStatus(int loopStatus);

  // The stage a recording was made on (its first line), or 0.
  static int RecordedStage(const std::string& recordFile, std::string* cat, std::string* goal);
};

#pragma once

#include <string>

namespace engine {
class Engine;
}

// A direct start of one stage from the command line (`catdash --stage N`), for play
// testing, the autopilot and record / replay: it does what the sign-in scene and the
// stage list would do before "Stage" opens, then opens it. Leaving the stage goes to the
// stage list as usual.
struct StageLaunchOptions {
  int stageNumber = 0;     // 1..50; 0 with replayFile: the number the recording names
  std::string cat;         // "CatK": play this cat ("" = the selected one)
  std::string goal;        // "GoalK": use this goal ("" = the selected one)
  bool autoplay = false;   // the autopilot plays and reports
  std::string recordFile;  // write the run's inputs here ("" = no recording)
  std::string replayFile;  // the recording the run plays back ("" = none)
};

class StageLauncher {
 public:
  // 1. signs in with the local identity (SignInLocally), 2. Common::Initialize (loads or
  // creates the progress), 3. sets the current stage, 4. selects the cat and the goal:
  // one the player does not own is added the way a purchase adds it, for testing; a
  // clear then saves it with the progress, so test in a scratch --data-dir, 5. adds the
  // run helpers (autopilot, result report, input recorder) on an object that moves into
  // the stage, 6. asks for the scene "Stage". False with `error` set when it cannot.
  static bool Launch(engine::Engine& engine, const StageLaunchOptions& options, std::string& error);

  // The identity the app has: the games service's signed-in player when there is one,
  // else the data folder's profile (engine::LocalProfile), whose player id is made once
  // and kept. Stores platform "g", the id and the e-mail in PlayInfo.
  static bool SignInLocally(std::string& error);

  // The autopilot alone on a persistent object (`--autoplay --script` without --stage):
  // it plays each stage the menus open; no result line, the run goes on.
  static void AttachAutopilot(engine::Engine& engine);

  // The exit status after the main loop: that of the stage result when one was reported
  // (0 clear, 1 fail), else `loopStatus`.
  static int ExitStatus(int loopStatus);

  // The stage a recording was made on (its first line), or 0.
  static int RecordedStage(const std::string& recordFile, std::string* cat, std::string* goal);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"

class PlayManager;
class Player;

// Watches one played stage and, when it ends, prints exactly one line to standard
// output and ends the run:
//   stage N: clear stars=S coins=C/T bears=B/T time=SECONDS
//   stage N: fail reason=fall|water|hit|timeout|left time=SECONDS
//   stage N: fail reason=set-up
// SECONDS is game time from "GO" to the goal (or to the fail). The stars are those the
// clear screen lights, read from the stage record once its buttons are shown. "left":
// the stage scene went away (or was loaded again) before the end of play; "set-up": the
// stage could not be built. Lives on a persistent object made before "Stage" opens
// (StageLauncher).
class StageReport : public engine::Component {
 public:
  static constexpr double kTimeLimitSeconds = 300.0;    // game time in play
  static constexpr double kClearWaitSeconds = 15.0;     // for the clear screen's buttons

  // False: only a stage that cannot be set up is reported (a direct start played by
  // hand goes on as the player likes once the stage stands).
  bool watchPlay = true;

  // The exit status of the last report (0 clear, 1 fail); none before one is made.
  static std::optional<int> lastStatus;
  // The last line printed, for tests.
  static std::string lastLine;

  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  bool Attach();
  void Finish(const std::string& line, int status);
  std::string FailReason() const;
  bool ClearScreenReady() const;

  // Valid while sceneSerial_ is the engine's: a reload makes new objects.
  std::uint64_t sceneSerial_ = 0;
  PlayManager* playManager_ = nullptr;
  Player* cat_ = nullptr;
  int stageNumber_ = 0;
  bool sawStage_ = false;  // the scene "Stage" has opened
  bool started_ = false;   // "GO" was given
  bool ended_ = false;     // play is over
  bool failed_ = false;
  bool done_ = false;
  int64_t playSteps_ = 0;  // physics steps in play
  int64_t endSteps_ = 0;   // physics steps since the end of play
  float lastX_ = 0.0f;
  float lastY_ = 0.0f;
  std::string failReason_;
};

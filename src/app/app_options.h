#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/presentation.h"

// Everything the command line of `catdash` can ask for.
struct AppOptions {
  std::string dataDir;  // --data-dir ("" = $CATDASH_DATA_DIR, else XDG)
  std::string scene;    // --scene ("" = the game's first scene)
  std::string userId;   // --user: the games-service player id ("" = the profile's own)
  std::string cloudUrl; // --cloud sqlite:PATH | postgresql://... without a password ("" = the profile's, else SQLite)
  std::string language; // --lang EN|KR|JP|TC|SC, upper case: the texts of this run ("" = the saved one)
  engine::PresentationOptions presentation;
  bool showVersion = false;
  // A direct start of one stage (StageLauncher): --stage N [--cat CatK] [--goal GoalK]
  // [--autoplay] [--record FILE]; --replay FILE plays a recording back. --autoplay with
  // --script and no --stage: the autopilot plays each stage the menus open.
  int stage = 0;
  std::string cat;
  std::string goal;
  bool autoplay = false;
  std::string recordFile;
  std::string replayFile;
};

// Parses argv. Returns the options, or nullopt with the exit status to use (0 after
// --help, non-zero with a message on stderr for bad arguments).
struct AppOptionsResult {
  std::optional<AppOptions> options;
  int exitStatus = 0;
};
AppOptionsResult ParseAppOptions(int argc, const char* const* argv);

#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <iostream>


AppOptionsResult ParseAppOptions(int argc, const char* const* argv) {
  AppOptions options;
  std::vector<std::string> screenshots;
  std::string windowSize;

  CLI::App app{"Catdash: a cat runs, you jump, crouch, hide and attack."};
  app.add_option("--data-dir", options.dataDir, "Folder for saves and the profile (else $CATDASH_DATA_DIR, else XDG)");
  app.add_option("--scene", options.scene, "Start in this scene");
  app.add_option("--user", options.userId, "Sign in to the games service as this player id");
  app.add_option("--cloud", options.cloudUrl, "Cloud store: sqlite:PATH or postgresql://... (default: SQLite in the data folder)")
      ->check([](const std::string& url) {
        return url.rfind("sqlite:", 0) == 0 || url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0
                   ? std::string()
                   : std::string("wants sqlite:PATH or postgresql://...");
      });
  app.add_flag("--headless", options.presentation.headless, "No window and no sound; time advances by a fixed frame");
  app.add_option("--seconds", options.presentation.maxSeconds, "Quit after this many seconds of game time")
      ->check(CLI::PositiveNumber);
  app.add_option("--frames", options.presentation.maxFrames, "Quit after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--screenshot", screenshots, "Write a PNG of the frame at a time, as SECONDS:FILE.png (repeatable)");
  app.add_option("--script", options.presentation.scriptFile, "Feed a timed input script (see docs/input-scripts.md)")
      ->check(CLI::ExistingFile);
  app.add_option("--window", windowSize, "The window's initial size, as WIDTHxHEIGHT (default 1280x720)");
  app.add_flag("--fullscreen", options.presentation.fullscreen, "Start in full screen (F11 toggles)");
  app.add_flag("--version", options.showVersion, "Print the version and quit");
  app.add_option("--stage", options.stage, "Open this stage directly (1-50)")->check(CLI::Range(1, 50));
  app.add_option("--cat", options.cat, "With --stage: play this cat (CatK), added for testing");
  app.add_option("--goal", options.goal, "With --stage: use this goal (GoalK), added for testing");
  app.add_flag("--autoplay", options.autoplay,
               "With --stage: the autopilot plays and prints the result line; with --script alone: it plays "
               "each stage the script's menus open");
  app.add_option("--record", options.recordFile, "With --stage: write the run's inputs to FILE (an input script)");
  app.add_option("--replay", options.replayFile, "Play back a recording made with --record")->check(CLI::ExistingFile);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return {std::nullopt, app.exit(error)};
  }

  const bool direct = options.stage != 0 || !options.replayFile.empty();
  // Through the menus (a --script opens the stage) the autopilot plays every stage that opens.
  const bool menuAutoplay = options.autoplay && !options.presentation.scriptFile.empty();
  if (!direct && ((options.autoplay && !menuAutoplay) || !options.recordFile.empty() || !options.cat.empty() ||
                  !options.goal.empty())) {
    std::cerr << "--autoplay (without --script), --record, --cat and --goal need --stage N\n";
    return {std::nullopt, 2};
  }
  if (!options.replayFile.empty()) {
    if (options.autoplay || !options.presentation.scriptFile.empty()) {
      std::cerr << "--replay plays its own inputs: not with --autoplay or --script\n";
      return {std::nullopt, 2};
    }
    options.presentation.scriptFile = options.replayFile;
  }
  if (!windowSize.empty()) {
    auto size = engine::Presentation::ParseWindowSize(windowSize);
    if (!size) {
      std::cerr << "--window wants WIDTHxHEIGHT, not \"" << windowSize << "\"\n";
      return {std::nullopt, 2};
    }
    options.presentation.width = size->first;
    options.presentation.height = size->second;
  }
  for (const std::string& flag : screenshots) {
    auto parsed = engine::Presentation::ParseScreenshotFlag(flag);
    if (!parsed) {
      std::cerr << "--screenshot wants SECONDS:FILE.png, not \"" << flag << "\"\n";
      return {std::nullopt, 2};
    }
    options.presentation.screenshots.push_back(*parsed);
  }
  return {std::move(options), 0};
}

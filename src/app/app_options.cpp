#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <iostream>


AppOptionsResult ParseAppOptions(int argc, const char* const* argv) {
  AppOptions options;
  std::vector<std::string> screenshots;

  CLI::App app{"Catdash: a cat runs, you jump, crouch, hide and attack."};
  app.add_option("--data-dir", options.dataDir, "Folder for saves and the profile (else $CATDASH_DATA_DIR, else XDG)");
  app.add_option("--scene", options.scene, "Start in this scene");
  app.add_flag("--headless", options.presentation.headless, "No window and no sound; time advances by a fixed frame");
  app.add_option("--seconds", options.presentation.maxSeconds, "Quit after this many seconds of game time")
      ->check(CLI::PositiveNumber);
  app.add_option("--frames", options.presentation.maxFrames, "Quit after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--screenshot", screenshots, "Write a PNG of the frame at a time, as SECONDS:FILE.png (repeatable)");
  app.add_option("--script", options.presentation.scriptFile, "Feed a timed input script (see docs/input-scripts.md)")
      ->check(CLI::ExistingFile);
  app.add_flag("--fullscreen", options.presentation.fullscreen, "Start in full screen (F11 toggles)");
  app.add_flag("--version", options.showVersion, "Print the version and quit");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return {std::nullopt, app.exit(error)};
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

/*
 * Turns the command line into an AppOptions, or into an exit status when the program should not go
 * on. CLI11 first writes the values into the options and two local variables and runs the checks
 * attached to single flags. The code after the parse then applies the rules that span several
 * flags and converts the window and screenshot texts into presentation fields. A refusal after the
 * parse prints one line on stderr and returns status 2 without options.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "data/common.h"

#include "platform/cloud/cloud_url.h"

namespace {

// Starts in mid-sentence because CLI11 puts the option's name in front of the text a check
// returns.
constexpr const char* kCloudPasswordRefusal =
    "must not hold a password: other users of this computer can read a command line. Put the password in "
    "the profile (\"cloud\": {\"url\", \"user\", \"password\"} in profile.json in the data folder) or "
    "in libpq's password file (~/.pgpass, or the file $PGPASSFILE names)";

}  // namespace

AppOptionsResult ParseAppOptions(int argc, const char* const* argv) {
  AppOptions options;
  std::vector<std::string> screenshots;
  std::string windowSize;

  CLI::App app{"Catdash: a cat runs, you jump, crouch, hide and attack."};
  app.add_option("--data-dir", options.dataDir, "Folder for saves and the profile (else $CATDASH_DATA_DIR, else XDG)");
  app.add_option("--scene", options.scene, "Start in this scene (signed in with the profile or --user)");
  app.add_option("--user", options.userId,
                 "Sign in to the games service as this player id, whatever the first scene (their own save)");
  app.add_option("--cloud", options.cloudUrl, "Cloud store: sqlite:PATH or postgresql://... without a password (that goes in the profile or "
                 "~/.pgpass; default: the profile's address, else SQLite in the data folder)")
      ->check([](const std::string& url) {
        // A search with rfind from position 0 can match only at the start, so this is a prefix
        // test: "sqlite:a.db" passes, "my-sqlite:a.db" does not. CLI11 takes an empty string from
        // a check as acceptance and any other text as the error.
        if (url.rfind("sqlite:", 0) != 0 && url.rfind("postgresql://", 0) != 0 && url.rfind("postgres://", 0) != 0) {
          return std::string("wants sqlite:PATH or postgresql://...");
        }
        // Every user of the machine can read a command line: no secret belongs in one.
        if (engine::CloudUrl::HasPassword(url)) return std::string(kCloudPasswordRefusal);
        return std::string();
      });
  app.add_option("--lang", options.language,
                 "The text language of this run: EN, KR, JP, TC or SC (the saved choice is kept)")
      ->check([](const std::string& code) {
        // This only accepts or refuses the code; the option keeps the text as typed until it is
        // normalised after the parse.
        return Common::LanguageFromCode(code) ? std::string() : std::string("wants EN, KR, JP, TC or SC");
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
  // The range leaves out 0, so a stage of 0 after the parse can only mean that the flag was not
  // given. The tests below and the start-up code in main rely on that.
  app.add_option("--stage", options.stage,
                 "Open this stage directly (1-50); it records and saves as if picked on the stage list")
      ->check(CLI::Range(1, 50));
  app.add_option("--cat", options.cat, "With --stage: play this cat (CatK) for this run; never saved");
  app.add_option("--goal", options.goal, "With --stage: use this goal (GoalK) for this run; never saved");
  app.add_flag("--autoplay", options.autoplay,
               "With --stage: the autopilot plays and prints the result line; with --script alone: it plays "
               "each stage the script's menus open");
  app.add_option("--record", options.recordFile, "With --stage: write the run's inputs to FILE (an input script)");
  app.add_option("--replay", options.replayFile, "Play back a recording made with --record")->check(CLI::ExistingFile);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also reports --help by throwing, so this path is not only for errors: exit prints the
    // help or the message and returns the status that fits.
    return {std::nullopt, app.exit(error)};
  }

  // A replay counts as a direct start although the stage number stays 0 here.
  const bool direct = options.stage != 0 || !options.replayFile.empty();
  // Through the menus (a --script opens the stage) the autopilot plays every stage that opens.
  const bool menuAutoplay = options.autoplay && !options.presentation.scriptFile.empty();
  // With --autoplay and --script but no stage, direct is false and menuAutoplay is true, so the
  // run is accepted. Adding --cat to the same line is still refused, because a cat, a goal or a
  // recording needs a direct start.
  if (!direct && ((options.autoplay && !menuAutoplay) || !options.recordFile.empty() || !options.cat.empty() ||
                  !options.goal.empty())) {
    std::cerr << "--autoplay (without --script), --record, --cat and --goal need --stage N\n";
    return {std::nullopt, 2};
  }
  if (!options.replayFile.empty()) {
    // This test must come before the replay file is stored as the script file, or every replay
    // would look like a clash with --script.
    if (options.autoplay || !options.presentation.scriptFile.empty()) {
      std::cerr << "--replay plays its own inputs: not with --autoplay or --script\n";
      return {std::nullopt, 2};
    }
    // From here on a replay is fed through the same field as a timed script, while replayFile
    // stays set so that main can still tell the two apart.
    options.presentation.scriptFile = options.replayFile;
  }
  if (!options.language.empty()) {
    // The dereference depends on the check on --lang, which has already refused any code that has
    // no language. Going from code to language and back stores the one spelling that LanguageCode
    // gives.
    options.language = std::string(Common::LanguageCode(*Common::LanguageFromCode(options.language)));
  }
  // Without the flag, width and height keep the defaults of PresentationOptions; with it, both are
  // replaced together.
  if (!windowSize.empty()) {
    auto size = engine::Presentation::ParseWindowSize(windowSize);
    if (!size) {
      std::cerr << "--window wants WIDTHxHEIGHT, not \"" << windowSize << "\"\n";
      return {std::nullopt, 2};
    }
    options.presentation.width = size->first;
    options.presentation.height = size->second;
  }
  // Screenshots keep the order of the command line, and the first malformed one ends the parse
  // with no options returned.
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

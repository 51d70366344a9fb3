#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A timed input script: one command a line, `#` starts a comment, blank lines are
// skipped. Times are seconds on the engine's unscaled clock since start (a paused game
// keeps counting), commands run in time order (equal times in file order):
//   T click PATH                  pointer down + up on the object's centre
//   T drag PATH DX DY SECONDS     press on the centre, move by (DX, DY) canvas units
//                                 (y up) over SECONDS, release
//   T press BUTTON / T release BUTTON   hold / let go of a named button ("Jump")
//   T key NAME                    tap a key by SDL name ("Escape", "F11")
//   T screenshot FILE.png
//   T print PATH                  prints `PATH active=0|1 text="…"` to stdout
//   T expect PATH active|inactive|text=TEXT   (TEXT: the rest of the line)
//   T quit
// PATH is the object's path in the scene: root name, then child names, '/' between
// ("Canvas/OptionBox/Button_Save"); quote it ("…") when a name has spaces.
// See docs/input-scripts.md.
struct InputScriptCommand {
  enum class Kind { Click, Drag, Press, Release, Key, Screenshot, Print, Expect, Quit };
  enum class Expectation { Active, Inactive, Text };

  double time = 0.0;  // seconds
  Kind kind = Kind::Quit;
  std::string target;  // path, button, key name or file
  Vec2 delta;          // drag: canvas units
  double seconds = 0.0;  // drag duration
  Expectation expectation = Expectation::Active;
  std::string text;    // expect text=
  int line = 0;        // 1-based line in the file
};

struct InputScript {
  std::vector<InputScriptCommand> commands;  // sorted by time, stable
  std::string origin;                         // file name for messages

  // Parses a whole script. On the first bad line returns nullopt and sets `error` to
  // "<origin>:<line>: <what is wrong>".
  static std::optional<InputScript> Parse(std::string_view text, std::string_view origin, std::string& error);
  static std::optional<InputScript> Load(const std::string& file, std::string& error);
};

}  // namespace engine

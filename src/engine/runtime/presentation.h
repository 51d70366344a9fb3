#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// What the command line asks of the presentation layer.
struct PresentationOptions {
  bool headless = false;      // no window, no audio device, fixed frame time
  bool fullscreen = false;
  std::string scriptFile;     // --script FILE ("" = none)
  std::vector<std::pair<double, std::string>> screenshots;  // --screenshot S:FILE.png
  double maxSeconds = -1.0;   // --seconds
  int64_t maxFrames = -1;     // --frames
  int width = 1280;           // window size in points / offscreen size in pixels
  int height = 720;
  // Per-frame timing log for benchmarks (MainLoopSettings::frameLogFile); the player's
  // path never sets it. Presentation::Run fills it from $CATDASH_FRAME_LOG.
  std::string frameLogFile;
};

// Sets up everything between the engine and the machine and runs the main loop:
// SDL, the window (or an offscreen software target when headless), the SDL_mixer audio
// backend (muted when headless or without a device), controller mappings and the
// player's bindings, the input driver with the script, the renderer and screenshots.
// The engine should have its first scene loaded. Returns the exit status: 0, 2 for a
// bad script file or a failing script command, 3 when an `expect` failed, 1 when a
// window or a screenshot could not be made.
class Presentation {
 public:
  static int Run(Engine& engine, const PresentationOptions& options);

  // "12.5:shots/title.png" -> (12.5, "shots/title.png"); nullopt when malformed.
  static std::optional<std::pair<double, std::string>> ParseScreenshotFlag(std::string_view flag);
  // "1920x1080" -> (1920, 1080); each side 1..kMaxWindowSide. nullopt when malformed.
  static constexpr int kMaxWindowSide = 16384;
  static std::optional<std::pair<int, int>> ParseWindowSize(std::string_view flag);
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class InputDriver;
class SceneRenderer;
class Window;

struct MainLoopSettings {
  // Headless: no window; every frame advances by headlessFrameSeconds, as fast as the
  // machine allows; the scene is drawn (offscreen) only for screenshot frames.
  bool headless = false;
  float headlessFrameSeconds = 1.0f / 60.0f;
  double maxSeconds = -1.0;  // quit after this much unscaled time; < 0: no limit
  int64_t maxFrames = -1;    // quit after this many frames; < 0: no limit
  // (unscaled seconds, PNG file): written at the first frame at or after the time.
  std::vector<std::pair<double, std::string>> screenshots;
  // Development aid for benchmarks: when set, one line per frame is appended to this
  // file, "<work ms> <interval ms> <cpu ms> <scene>": work is the frame's update,
  // drawing and present (sleep excluded), interval the time since the previous frame
  // began, cpu the main thread's CPU time in the frame (what a loaded machine does not
  // inflate).
  std::string frameLogFile;
};

// Drives Engine::RunFrame by real time (or fixed time when headless) until the game asks
// to quit, the window closes, a limit is reached or the input script fails fatally.
// With a window: real frame times (capped at kMaxFrameSeconds so a stall does not
// explode the game), paced to the engine's target frame rate by FramePacer, which
// measures the present instead of trusting a reported vsync; losing focus lets the loop
// idle at kUnfocusedFrameRate.
class MainLoop {
 public:
  static constexpr float kMaxFrameSeconds = 0.1f;
  static constexpr int kUnfocusedFrameRate = 20;

  // window / renderer may be null when headless (renderer then only for screenshots).
  // Returns the process exit status: the script's status, else 0.
  static int Run(Engine& engine, Window* window, SceneRenderer* renderer, InputDriver& input,
                 const MainLoopSettings& settings);
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

// Advances an Engine by a fixed frame time, as fast as the machine allows: the same
// inputs give the same frames. For tests, tools and --headless runs.
class HeadlessDriver {
 public:
  // frameSeconds > 0; the default is one 60 Hz frame.
  explicit HeadlessDriver(Engine& engine, float frameSeconds = 1.0f / 60.0f);

  void RunFrames(int64_t frames);
  // Frames until at least `seconds` of unscaled time have passed.
  void RunSeconds(double seconds);
  // Runs frames until `done()` is true (checked after each frame) or maxFrames passed.
  // Returns true when the condition was met.
  bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);

  float frameSeconds() const { return frameSeconds_; }
  int64_t framesRun() const { return framesRun_; }

 private:
  Engine& engine_;
  float frameSeconds_;
  int64_t framesRun_ = 0;
};

}  // namespace engine

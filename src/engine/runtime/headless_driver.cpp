/*
 * Steps an engine with one constant frame time, by frame count, by unscaled time or until a
 * condition holds, adding up the frames run across calls.
 */
#include "engine/runtime/headless_driver.h"

#include <cassert>

#include "engine/runtime/engine.h"

namespace engine {

HeadlessDriver::HeadlessDriver(Engine& engine, float frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds) {
  assert(frameSeconds > 0.0f);
}

void HeadlessDriver::RunFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) {
    engine_.RunFrame(frameSeconds_);
    ++framesRun_;
  }
}

void HeadlessDriver::RunSeconds(double seconds) {
  // The 1e-9 of slack keeps a clock that lands a hair short of the end from costing one more
  // frame.
  const double end = engine_.time().unscaledTime() + seconds - 1e-9;
  while (engine_.time().unscaledTime() < end) {
    engine_.RunFrame(frameSeconds_);
    ++framesRun_;
  }
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
  for (int64_t i = 0; i < maxFrames; ++i) {
    engine_.RunFrame(frameSeconds_);
    ++framesRun_;
    if (done()) return true;
  }
  return false;
}

}  // namespace engine

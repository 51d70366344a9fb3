#include "engine/core/frame_timer.h"

#include <algorithm>
#include <cassert>

namespace engine {

FrameTimer::FrameTimer(float stepSeconds, int maxStepsPerFrame)
    : step_(stepSeconds), maxSteps_(std::max(1, maxStepsPerFrame)) {
  assert(stepSeconds > 0.0f);
}

FrameTimer::Steps FrameTimer::Advance(float scaledSeconds) {
  // Tolerance so that 0.02 s frames give exactly one step each despite rounding.
  constexpr double kEpsilon = 1e-7;
  accumulated_ += std::max(0.0f, scaledSeconds);
  Steps out;
  while (accumulated_ + kEpsilon >= step_ && out.physicsSteps < maxSteps_) {
    accumulated_ -= step_;
    ++out.physicsSteps;
  }
  if (accumulated_ + kEpsilon >= step_) {
    // More was due than we may run: drop the backlog rather than catch up later.
    accumulated_ = 0.0;
  }
  if (accumulated_ < 0.0) accumulated_ = 0.0;
  out.interpolation = static_cast<float>(accumulated_ / step_);
  return out;
}

}  // namespace engine

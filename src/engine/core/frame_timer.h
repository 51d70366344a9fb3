#pragma once

namespace engine {

// The fixed-step rule: scaled frame time accumulates, and every whole step in the
// accumulator is one physics step. When a frame brings more than maxStepsPerFrame
// steps (a hitch, a debugger break) the extra time is dropped, so the game slows down
// instead of spiralling into ever longer frames.
class FrameTimer {
 public:
  struct Steps {
    int physicsSteps = 0;       // steps to run this frame, 0..maxStepsPerFrame
    float interpolation = 0.0f; // leftover / step, 0..1: how far drawing is past the last step
  };

  // step: seconds per physics step (> 0). maxStepsPerFrame: >= 1.
  explicit FrameTimer(float stepSeconds = 0.02f, int maxStepsPerFrame = 8);

  // Adds one frame's scaled seconds (negative counts as 0) and says how many steps are due.
  Steps Advance(float scaledSeconds);
  void Reset() { accumulated_ = 0.0; }

  float stepSeconds() const { return step_; }
  int maxStepsPerFrame() const { return maxSteps_; }
  // Seconds waiting for the next step, 0 <= value < step.
  double accumulated() const { return accumulated_; }

 private:
  float step_;
  int maxSteps_;
  double accumulated_ = 0.0;
};

}  // namespace engine

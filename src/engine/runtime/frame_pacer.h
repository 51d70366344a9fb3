#pragma once

namespace engine {

// The frame-rate rule of a windowed loop: each frame is due one period (1 / fps) after
// the previous one, and whatever the frame's work and present left of the period is
// slept. The present is measured, never trusted: a present that really waited for the
// display's refresh leaves (almost) nothing to sleep, and one that only claims vsync
// (SDL's software renderer does, on a virtual display too) is paced all the same.
// A late frame starts the schedule afresh instead of being followed by a burst of short
// frames that catch up. Times are seconds on one monotonic clock.
class FramePacer {
 public:
  // `frameStart`: when the frame began; `now`: after its present; `fps` <= 0: unpaced.
  // Returns the seconds to sleep before the next frame, 0 <= value <= 1 / fps.
  double SleepSeconds(double frameStart, double now, int fps);
  // Forget the schedule (after a pause of the loop).
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  int fps_ = 0;
  double deadline_ = 0.0;  // when the next frame is due
};

}  // namespace engine

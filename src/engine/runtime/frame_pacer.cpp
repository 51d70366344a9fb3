#include "engine/runtime/frame_pacer.h"

namespace engine {

double FramePacer::SleepSeconds(double frameStart, double now, int fps) {
  if (fps <= 0) {
    started_ = false;
    return 0.0;
  }
  const double period = 1.0 / fps;
  if (!started_ || fps != fps_) {
    // First frame, or the rate changed (focus came or went): the schedule starts here.
    started_ = true;
    fps_ = fps;
    deadline_ = frameStart;
  }
  deadline_ += period;
  if (now >= deadline_) {
    deadline_ = now;
    return 0.0;
  }
  return deadline_ - now;
}

}  // namespace engine

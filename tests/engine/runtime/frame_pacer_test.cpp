#include "engine/runtime/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// One frame of a loop: it begins at `start` and its present returns after `work` s.
struct PacedFrame {
  double work;
  int fps;
  double expectedSleep;
};

struct PacerCase {
  const char* name;
  std::vector<PacedFrame> frames;
};

constexpr double k60 = 1.0 / 60.0;
constexpr double k20 = 1.0 / 20.0;

// The loop is simulated: a frame begins where the previous one's sleep ended.
TEST(FramePacerTest, SleepsWhatThePresentLeftOfThePeriod) {
  const PacerCase cases[] = {
      {"a present that returns at once is paced to 60 fps",
       {{0.002, 60, k60 - 0.002}, {0.002, 60, k60 - 0.002}, {0.002, 60, k60 - 0.002}}},
      {"a present that waited for the refresh sleeps nothing", {{k60, 60, 0.0}, {k60, 60, 0.0}}},
      {"unfocused the loop idles at 20 fps", {{0.003, 20, k20 - 0.003}, {0.003, 20, k20 - 0.003}}},
      {"a late frame restarts the schedule instead of bursting",
       {{0.002, 60, k60 - 0.002}, {0.050, 60, 0.0}, {0.002, 60, k60 - 0.002}}},
      {"a rate change starts a new schedule", {{0.002, 60, k60 - 0.002}, {0.002, 20, k20 - 0.002}}},
      {"fps 0 is unpaced", {{0.002, 0, 0.0}, {0.002, 0, 0.0}}},
  };
  for (const auto& c : cases) {
    FramePacer pacer;
    double clock = 10.0;
    int index = 0;
    for (const PacedFrame& f : c.frames) {
      const double start = clock;
      clock += f.work;
      const double sleep = pacer.SleepSeconds(start, clock, f.fps);
      EXPECT_NEAR(sleep, f.expectedSleep, 1e-9) << c.name << ", frame " << index;
      clock += sleep;
      ++index;
    }
  }
}

TEST(FramePacerTest, OversleepingDoesNotDriftTheRate) {
  // Each sleep overshoots by 0.5 ms (a coarse OS timer): the next sleep is shorter, so
  // 60 frames still take one second.
  FramePacer pacer;
  double clock = 0.0;
  for (int i = 0; i < 60; ++i) {
    const double start = clock;
    clock += 0.003;
    clock += pacer.SleepSeconds(start, clock, 60) + 0.0005;
  }
  EXPECT_NEAR(clock, 1.0, 0.001);
}

}  // namespace
}  // namespace engine

/*
 * Checks how FrameTimer turns frame times into whole physics steps of 20 ms. Time short of a step
 * is carried to the next frame, and one frame runs at most 8 steps.
 */
#include "engine/core/frame_timer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct TimerCase {
  const char* name;
  std::vector<float> frames;  // seconds per frame
  int expectedStepsTotal;
  int expectedLastSteps;
};

TEST(FrameTimerTest, CountsWholeStepsAndCapsCatchUp) {
  const TimerCase cases[] = {
      {"one step per 20 ms frame", std::vector<float>(50, 0.02f), 50, 1},
      {"60 Hz frames make 3 steps per 5 frames", std::vector<float>(60, 1.0f / 60.0f), 50, 1},
      {"zero time makes no step", {0.0f, 0.0f}, 0, 0},
      {"negative time counts as zero", {-1.0f, 0.01f}, 0, 0},
      {"a 1 s hitch runs only the cap", {1.0f}, 8, 8},
      {"after a hitch the backlog is gone", {1.0f, 0.02f}, 9, 1},
  };
  for (const auto& c : cases) {
    // Each case needs its own timer because leftover time carries over. A 1 s hitch holds 50
    // steps, of which 8 run and the rest are dropped, so a following 20 ms frame adds one: 9 in
    // total.
    FrameTimer timer(0.02f, 8);
    int total = 0;
    int last = 0;
    for (float f : c.frames) {
      last = timer.Advance(f).physicsSteps;
      total += last;
    }
    EXPECT_EQ(total, c.expectedStepsTotal) << c.name;
    EXPECT_EQ(last, c.expectedLastSteps) << c.name;
  }
}

TEST(FrameTimerTest, InterpolationIsTheLeftoverFraction) {
  FrameTimer timer(0.02f, 8);
  // 25 ms make one 20 ms step and leave 5 ms, and 5 / 20 is 0.25.
  const FrameTimer::Steps s = timer.Advance(0.025f);
  EXPECT_EQ(s.physicsSteps, 1);
  EXPECT_NEAR(s.interpolation, 0.25f, 1e-4f);
  EXPECT_GE(timer.accumulated(), 0.0);
  EXPECT_LT(timer.accumulated(), 0.02);
}

}  // namespace
}  // namespace engine

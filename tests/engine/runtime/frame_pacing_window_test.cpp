// The real windowed loop under Xvfb: SDL's software renderer claims vsync there and
// presents at once, so only a measured pace keeps the loop from spinning.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/runtime/engine.h"
#include "engine/runtime/presentation.h"

namespace engine {
namespace {

TEST(FramePacingWindow, PacesToTheTargetRateAndLogsEachFrame) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
  const auto log = std::filesystem::temp_directory_path() / ("catdash_frames_" + std::to_string(::getpid()) + ".txt");
  Engine engine;
  ASSERT_TRUE(engine.LoadSceneNow("Demo"));
  PresentationOptions options;
  options.maxFrames = 30;
  options.width = 640;
  options.height = 360;
  options.frameLogFile = log.string();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Presentation::Run(engine, options), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 30 frames at 60 frames/s (20 when the window has no focus) take at least 29 periods.
  EXPECT_GE(seconds, 29.0 / 60.0 - 0.02);

  std::ifstream in(log);
  std::string line;
  int lines = 0;
  double slowest = 0.0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double work = -1.0;
    double interval = -1.0;
    double cpu = -1.0;
    std::string scene;
    ASSERT_TRUE(fields >> work >> interval >> cpu >> scene) << line;
    EXPECT_EQ(scene, "Demo");
    EXPECT_GE(work, 0.0);
    EXPECT_GE(cpu, 0.0);
    if (lines > 1) slowest = std::max(slowest, interval);
    ++lines;
  }
  EXPECT_EQ(lines, 30);
  EXPECT_GT(slowest, 1000.0 / 60.0 - 2.0) << "frames are spaced by the pace, not back to back";
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace engine

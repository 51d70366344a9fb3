#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

TEST(Log, CaptureSeesLevelsAndTextUntilItEnds) {
  {
    LogCapture capture;
    Log::Info("Data Save Complete...");
    Log::Error("Not exist goal info");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Save Complete"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Save Complete"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "goal"), 1);
  }
  LogCapture later;
  EXPECT_TRUE(later.Lines().empty());
}

TEST(Log, LinesFromOtherThreadsAllArrive) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Log::Info("worker line");
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(capture.Count(LogLevel::Info, "worker line"), 400);
}

}  // namespace
}  // namespace engine

/*
 * Checks the log through LogCapture, which collects lines while it is in scope and is searched by
 * level and part of the text. Escaping of control characters and logging from several threads are
 * covered too.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace engine {
namespace {

TEST(Log, CaptureSeesLevelsAndTextUntilItEnds) {
  {
    // The inner scope ends this capture before the next begins, so the later one shows that
    // earlier lines aren't taken over.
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

TEST(Log, EscapedTextCannotBreakOrForgeALine) {
  // The fields are std::string so that an embedded NUL survives; the length 9 given below counts 3
  // + 1 + 4 + 1 bytes. Backslashes are doubled, so a typed backslash and n stay distinct from an
  // escaped line break.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"PlayData_g_123.ec", "PlayData_g_123.ec"},
      {"a\n[error] forged", "a\\n[error] forged"},
      {"cr\r tab\t", "cr\\r tab\\t"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"esc\x1b[2J del\x7f", "esc\\x1B[2J del\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"\xE3\x81\xAD\xE3\x81\x93 caf\xC3\xA9", "\xE3\x81\xAD\xE3\x81\x93 caf\xC3\xA9"},  // UTF-8 stays
  };
  for (const auto& c : cases) EXPECT_EQ(Log::Escaped(c.in), c.out) << c.in;
}

TEST(Log, LinesFromOtherThreadsAllArrive) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Log::Info("worker line");
    });
  }
  // Joining first ensures that the 4 * 100 lines are written before they are counted.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(capture.Count(LogLevel::Info, "worker line"), 400);
}

}  // namespace
}  // namespace engine

/*
 * Checks three independent pieces: the seeded random generator, the replaceable clock source, and
 * the application's URL filter and quit flag. The tests share no fixture, and nothing here opens a
 * real link because a handler records the URL instead.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/runtime/application.h"
#include "platform/clock.h"

namespace engine {
namespace {

TEST(RandomTest, SeededSequencesRepeatAndRangesHold) {
  Random a(42), b(42), c(43);
  EXPECT_EQ(a.NextU64(), b.NextU64());
  EXPECT_NE(a.NextU64(), c.NextU64());
  std::array<int, 5> seen{};
  for (int i = 0; i < 5000; ++i) {
    const int v = a.Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    ++seen[static_cast<std::size_t>(v)];
    const float f = a.Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  // 5000 draws over 5 values average 1000 each, so 800 allows a fifth less. The fixed seed keeps
  // the counts the same on every run.
  for (int n : seen) EXPECT_GT(n, 800);  // roughly uniform
  // The upper bound is exclusive; an empty or reversed range returns the lower bound.
  EXPECT_EQ(a.Range(7, 7), 7);
  EXPECT_EQ(a.Range(7, 3), 7);
}

TEST(ClockTest, InjectedSourceWinsUntilRestored) {
  const DateTime fixed(DateTime::kUnixEpochTicks, DateTime::Kind::Local);
  {
    Clock::ScopedOverride override([fixed] { return fixed; });
    EXPECT_EQ(Clock::Now(), fixed);
  }
  EXPECT_GT(Clock::Now(), fixed);
}

TEST(ApplicationTest, OpenUrlPassesOnlyWebAndStoreLinks) {
  Application app;
  std::string opened;
  app.SetUrlHandler([&](const std::string& url) { opened = url; });
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {{"market://details?id=com.example.catdash", true},
                        {"https://example.com/x", true},
                        {"file:///etc/passwd", false},
                        {"https://a b", false},
                        {"javascript:alert(1)", false},
                        {"https://x\n--flag", false}};
  for (const auto& c : cases) {
    // Cleared so that a URL accepted in an earlier row cannot pass for this one.
    opened.clear();
    EXPECT_EQ(app.OpenURL(c.url), c.ok) << c.url;
    EXPECT_EQ(opened == c.url, c.ok) << c.url;
  }
  EXPECT_FALSE(app.version().empty());
  EXPECT_FALSE(app.IsQuitRequested());
  app.RequestQuit();
  EXPECT_TRUE(app.IsQuitRequested());
}

}  // namespace
}  // namespace engine

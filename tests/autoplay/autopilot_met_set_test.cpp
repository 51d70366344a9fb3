// The set a prediction keeps of the targets, mushrooms and signs it has met: every index
// of the list, past the first word too, and copies that go their own way.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "autoplay/autopilot.h"

namespace {

TEST(AutopilotMetSet, HoldsExactlyTheIndicesAddedAtEverySize) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                  std::size_t{128}, std::size_t{129}, std::size_t{300}}) {
    autopilot::MetSet met;
    met.Clear(count);
    std::set<std::size_t> added;
    // Both ends, both sides of each word's edge, and a stride through the rest.
    for (std::size_t k : {std::size_t{0}, count - 1, std::size_t{63}, std::size_t{64}, std::size_t{127},
                          std::size_t{128}}) {
      if (k < count) added.insert(k);
    }
    for (std::size_t k = 5; k < count; k += 37) added.insert(k);
    for (std::size_t k : added) met.Add(k);
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_EQ(met.Has(k), added.count(k) == 1) << "count " << count << " index " << k;
    }
  }
}

TEST(AutopilotMetSet, ACopyAndAClearedSetKeepNothingOfTheOther) {
  autopilot::MetSet first;
  first.Clear(150);
  first.Add(3);
  first.Add(70);
  autopilot::MetSet copy = first;
  copy.Add(140);
  first.Add(100);
  EXPECT_TRUE(copy.Has(3));
  EXPECT_TRUE(copy.Has(70));
  EXPECT_TRUE(copy.Has(140));
  EXPECT_FALSE(copy.Has(100));
  EXPECT_FALSE(first.Has(140));
  // Cleared for a new view (a reused state): nothing met yet.
  copy.Clear(150);
  for (std::size_t k = 0; k < 150; ++k) ASSERT_FALSE(copy.Has(k)) << k;
}

}  // namespace

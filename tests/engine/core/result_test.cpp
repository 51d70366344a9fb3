/*
 * Checks Result, which holds either a value or an Error, with two small functions that can fail as
 * the source of results. The tests read the state through ok() and the bool conversion, then read
 * the side that is set. Reading the other side ends the process in builds with asserts.
 */
#include "engine/core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

Result<int> ParseDigit(char c) {
  // Both returns convert implicitly: an Error makes a failed result and an int a successful one,
  // so '7' gives 7.
  if (c < '0' || c > '9') return Error{std::string("not a digit: ") + c};
  return c - '0';
}

Result<void> CheckEven(int n) {
  if (n % 2 != 0) return Error{std::to_string(n) + " is odd"};
  // An empty Result<void> means success.
  return {};
}

TEST(Result, HoldsTheValueOrTheError) {
  struct Case {
    char input;
    bool ok;
    int value;
    const char* error;
  };
  const Case cases[] = {{'7', true, 7, ""}, {'0', true, 0, ""}, {'x', false, 0, "not a digit: x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Result<int> r = ParseDigit(c.input);
    EXPECT_EQ(r.ok(), c.ok);
    EXPECT_EQ(static_cast<bool>(r), c.ok);
    if (c.ok) {
      EXPECT_EQ(r.value(), c.value);
    } else {
      EXPECT_EQ(r.error().message, c.error);
    }
  }
}

TEST(Result, VoidSucceedsByDefaultAndCarriesAnError) {
  EXPECT_TRUE(CheckEven(4).ok());
  const Result<void> odd = CheckEven(3);
  ASSERT_FALSE(odd.ok());
  EXPECT_FALSE(static_cast<bool>(odd));
  EXPECT_EQ(odd.error().message, "3 is odd");
}

TEST(Result, MovesAValueOut) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(5);
  // Calling value() on an rvalue moves the pointer out; a unique_ptr can't be copied.
  std::unique_ptr<int> taken = std::move(r).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 5);
}

// A string value and a string error stay apart.
TEST(Result, AStringValueIsNoError) {
  const Result<std::string> value = std::string("fine");
  // Both sides carry the same text, so only the type Error can mark this one as a failure.
  const Result<std::string> failure = Error{"fine"};
  EXPECT_TRUE(value.ok());
  EXPECT_EQ(value.value(), "fine");
  EXPECT_FALSE(failure.ok());
  EXPECT_EQ(failure.error().message, "fine");
}

#ifndef NDEBUG
// The empty pattern accepts whatever message the process dies with.
TEST(ResultDeathTest, ReadingTheWrongSideIsAProgrammingError) {
  EXPECT_DEATH((void)ParseDigit('x').value(), "");
  EXPECT_DEATH((void)ParseDigit('1').error(), "");
}
#endif

}  // namespace
}  // namespace engine

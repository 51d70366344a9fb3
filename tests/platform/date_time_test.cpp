#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

using Kind = DateTime::Kind;

// Runs a test body in a fixed time zone and restores the previous one.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    if (old) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(DateTime, CivilDatesMapToTicks) {
  struct Case {
    std::int64_t year;
    int month;
    int day;
    std::int64_t days;
  };
  const Case cases[] = {
      {1, 1, 1, 0},           {1, 3, 1, 59},          {1970, 1, 1, 719'162},
      {2000, 2, 29, 730'178}, {2024, 3, 1, 738'945},  {9999, 12, 31, 3'652'058},
      {1600, 2, 29, 584'081}, {1900, 3, 1, 693'654},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::DaysFromCivil(c.year, c.month, c.day), c.days) << c.year;
  }
  EXPECT_EQ(DateTime::DaysFromCivil(1970, 1, 1) * DateTime::kTicksPerDay, DateTime::kUnixEpochTicks);
}

TEST(DateTime, IsoTextRoundTrips) {
  struct Case {
    const char* text;
    Kind kind;
    std::int64_t unixMs;
  };
  const Case cases[] = {
      {"1970-01-01T00:00:00.0000000Z", Kind::Utc, 0},
      {"2024-02-29T23:59:59.1234567Z", Kind::Utc, 1'709'251'199'123},
      {"0001-01-01T00:00:00.0000000Z", Kind::Utc, -62'135'596'800'000},
      {"9999-12-31T23:59:59.9999999Z", Kind::Utc, 253'402'300'799'999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTime::FromIso8601(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->GetKind(), c.kind);
    EXPECT_EQ(parsed->ToIso8601(), c.text);
    EXPECT_EQ(parsed->ToUnixMilliseconds(), c.unixMs);
  }
}

TEST(DateTime, IsoReaderAcceptsShortFormsAndRejectsBadOnes) {
  EXPECT_EQ(DateTime::FromIso8601("2024-05-01")->Ticks(),
            DateTime::DaysFromCivil(2024, 5, 1) * DateTime::kTicksPerDay);
  EXPECT_EQ(DateTime::FromIso8601("2024-05-01 10:30")->GetKind(), Kind::Unspecified);
  EXPECT_EQ(DateTime::FromIso8601("2024-05-01T10:30:00.123456789Z")->Ticks() %
                DateTime::kTicksPerSecond,
            1'234'567);
  for (const char* bad : {"", "2024", "2024-13-01", "2023-02-29", "1900-02-29", "2024-04-31", "2024-00-10", "2024-05-01T24:00",
                          "2024-05-01T10:60", "2024-05-01T10:30:00.", "2024-05-01Z ",
                          "0000-01-01", "2024-05-01T10:30+15:00", "2024-05-01T10:30:00junk",
                          "9999-12-31T23:59:59-01:00"}) {
    EXPECT_FALSE(DateTime::FromIso8601(bad).has_value()) << bad;
  }
}

TEST(DateTime, LocalConversionsFollowTheZone) {
  ScopedTimeZone zone("KST-9");  // +09:00, no daylight saving; needs no zone database
  const auto utc = *DateTime::FromIso8601("2024-01-01T00:00:00Z");
  const DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local.GetKind(), Kind::Local);
  EXPECT_EQ(local.Ticks() - utc.Ticks(), 9 * 3600 * DateTime::kTicksPerSecond);
  EXPECT_EQ(local.ToIso8601(), "2024-01-01T09:00:00.0000000+09:00");
  EXPECT_EQ(local.ToUnixMilliseconds(), utc.ToUnixMilliseconds());
  EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
  // An offset in the text names a moment; it is read on the local clock.
  EXPECT_EQ(DateTime::FromIso8601("2024-01-01T01:00:00+01:00")->Ticks(), local.Ticks());
}

TEST(DateTime, DaylightSavingOffsetDependsOnTheDate) {
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const auto winter = *DateTime::FromIso8601("2024-01-15T12:00:00");
  const auto summer = *DateTime::FromIso8601("2024-07-15T12:00:00");
  EXPECT_EQ(DateTime(winter.Ticks(), Kind::Local).ToUniversalTime().ToIso8601(),
            "2024-01-15T11:00:00.0000000Z");
  EXPECT_EQ(DateTime(summer.Ticks(), Kind::Local).ToUniversalTime().ToIso8601(),
            "2024-07-15T10:00:00.0000000Z");
  EXPECT_EQ(DateTime(summer.Ticks(), Kind::Local).ToIso8601(), "2024-07-15T12:00:00.0000000+02:00");
}

TEST(DateTime, NowIsLocalAndAgreesWithTheUtcClock) {
  const DateTime now = DateTime::Now();
  const DateTime utcNow = DateTime::UtcNow();
  EXPECT_EQ(now.GetKind(), Kind::Local);
  EXPECT_LE(std::abs(now.ToUnixMilliseconds() - utcNow.ToUnixMilliseconds()), 60'000);
}

TEST(DateTime, BinaryWordCarriesTicksAndKind) {
  const DateTime local(638'000'000'000'000'000, Kind::Local);
  EXPECT_EQ(local.ToBinaryRaw(), 0x8000'0000'0000'0000ull | 638'000'000'000'000'000ull);
  EXPECT_EQ(DateTime::FromBinaryRaw(local.ToBinaryRaw())->GetKind(), Kind::Local);
  EXPECT_EQ(DateTime::FromBinaryRaw(0xC000'0000'0000'0001ull)->GetKind(), Kind::Local);
  EXPECT_EQ(DateTime::FromBinaryRaw(0x4000'0000'0000'0005ull)->Ticks(), 5);
  EXPECT_FALSE(DateTime::FromBinaryRaw(0x3FFF'FFFF'FFFF'FFFFull).has_value());
}

TEST(DateTime, ArithmeticAndConstructionClampToTheCalendar) {
  EXPECT_EQ(DateTime(-5, Kind::Utc).Ticks(), 0);
  EXPECT_EQ(DateTime(5, Kind::Utc).AddTicks(-10).Ticks(), 0);
  EXPECT_EQ(DateTime(DateTime::kMaxTicks, Kind::Utc).AddTicks(INT64_MAX).Ticks(),
            DateTime::kMaxTicks);
  EXPECT_EQ(DateTime::FromUnixMilliseconds(INT64_MIN).Ticks(), 0);
  EXPECT_EQ(DateTime::FromUnixMilliseconds(INT64_MAX).Ticks(), DateTime::kMaxTicks);
  EXPECT_LT(DateTime(1, Kind::Utc), DateTime(2, Kind::Local));
}

}  // namespace
}  // namespace engine

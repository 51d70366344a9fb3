/*
 * Converts moments between 100 ns ticks, civil dates, unix time, ISO 8601 text and the binary date
 * word. Calendar arithmetic goes through chrono day counts shifted to start at 0001-01-01, while
 * zone offsets come from localtime_r and so depend on the time zone of the process. Moving between
 * the clocks means adding or subtracting that offset in ticks. The two readers refuse ticks out of
 * range themselves, because the constructor would silently clamp them.
 */
#include "platform/date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// The low 62 bits hold up to about 4.6e18, so kMaxTicks (about 3.2e18) fits without touching the
// kind bits.
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr int kKindShift = 62;
constexpr std::uint64_t kKindUtcBits = 1;
constexpr std::uint64_t kKindLocalBits = 2;
constexpr std::uint64_t kKindLocalAmbiguousBits = 3;
constexpr int kFractionDigits = 7;  // one tick = 10^-7 s
// Largest offset accepted in ISO text, in either direction: "+14:00" passes, "+14:01" does not.
constexpr int kMaxOffsetMinutes = 14 * 60;

// Days from 0001-01-01, where the ticks start, to 1970-01-01, where sys_days start.
constexpr std::chrono::days kEpochDaysSince0001{DateTime::kUnixEpochTicks / DateTime::kTicksPerDay};

// Inverse of DaysFromCivil: day 0 is 0001-01-01 and day 719162 is 1970-01-01.
std::chrono::year_month_day CivilFromDays(std::int64_t daysSince0001) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{daysSince0001} - kEpochDaysSince0001}};
}

// Seconds east of UTC that the local zone applies at the given UTC unix second.
std::int64_t LocalOffsetAtUtc(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // A time that cannot be broken down is treated as UTC rather than reported.
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

// Seconds east of UTC for a local wall-clock second (counted like unix seconds but on
// the local clock). A reading inside a repeated or skipped hour gets one of the two
// offsets around the change.
std::int64_t LocalOffsetAtLocal(std::int64_t localSeconds) {
  // The offset at the local reading itself, then corrected once for a change in between.
  std::int64_t offset = LocalOffsetAtUtc(localSeconds);
  // The first probe reads the local time as if it were UTC, so it can land on the wrong side of a
  // change. Say the zone goes from -5 h to -4 h at 07:00 UTC: local 04:00 first finds -5 h, the
  // second probe at 09:00 UTC finds -4 h, and the third at 08:00 UTC confirms it.
  const std::int64_t second = LocalOffsetAtUtc(localSeconds - offset);
  if (second != offset) {
    // When the third probe disagrees, the reading lies in a skipped hour. With the same change,
    // local 02:30 yields -5, -4 and -5 h, and the larger offset, -4 h, is taken.
    const std::int64_t third = LocalOffsetAtUtc(localSeconds - second);
    offset = third == second ? second : std::max(offset, second);
  }
  return offset;
}

// Rounds toward minus infinity, where C++ division rounds toward zero: -15 / 10 gives -2, not -1.
// Moments before 1970 need this to fall into the right second or millisecond.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Ticks relative to the unix epoch <-> whole unix seconds.
std::int64_t UnixSecondsOf(std::int64_t ticks) {
  return FloorDiv(ticks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond);
}

// A cursor over the text that FromIso8601 moves forward. Peek gives '\0' at the end, so the digit
// loops stop without their own bounds check. Number may have consumed digits when it fails, so the
// caller has to give up rather than try another form from there.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `digits` decimal digits.
  bool Number(int digits, std::int64_t& out) {
    out = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = Peek();
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
      ++pos_;
    }
    return true;
  }
  // One or more digits scaled to ticks; digits past the seventh are dropped.
  bool Fraction(std::int64_t& ticks) {
    ticks = 0;
    int count = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      // Extra digits are consumed but not counted into the value: "123456789" gives 1234567 ticks.
      if (count < kFractionDigits) {
        ticks = ticks * 10 + (Peek() - '0');
      }
      ++count;
      ++pos_;
    }
    // Short fractions are scaled up to seven digits: "5" becomes 5,000,000 ticks, half a second.
    for (int i = count; i < kFractionDigits; ++i) ticks *= 10;
    return count > 0;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::int64_t DateTime::DaysFromCivil(std::int64_t year, int month, int day) {
  using namespace std::chrono;
  // A day past the month's end counts on into the next month, as sys_days does.
  const year_month start{std::chrono::year{static_cast<int>(year)}, std::chrono::month{static_cast<unsigned>(month)}};
  // Only the first of the month is built as a date, so the day number may run over: 2023-02-30 is
  // 1 February plus 29 days, which is 2 March.
  const sys_days date = sys_days{start / 1} + days{day - 1};
  return (date.time_since_epoch() + kEpochDaysSince0001).count();
}

DateTime DateTime::UtcNow() {
  using namespace std::chrono;
  // The clock's own unit differs between platforms, so it is brought to nanoseconds before the
  // division into ticks.
  const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  return DateTime(kUnixEpochTicks + since.count() / 100, Kind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToLocalTime() const {
  if (kind_ == Kind::Local) return *this;
  const std::int64_t offset = LocalOffsetAtUtc(UnixSecondsOf(ticks_));
  return DateTime(ticks_ + offset * kTicksPerSecond, Kind::Local);
}

// The ticks are a wall-clock reading here, so the offset must be searched with LocalOffsetAtLocal.
// In a repeated hour two UTC moments share one reading, and a trip to local time and back may
// return the other one.
DateTime DateTime::ToUniversalTime() const {
  if (kind_ == Kind::Utc) return *this;
  const std::int64_t offset = LocalOffsetAtLocal(UnixSecondsOf(ticks_));
  return DateTime(ticks_ - offset * kTicksPerSecond, Kind::Utc);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
  const DateTime utc = ToUniversalTime();
  // Floor division puts the tick just before 1970 at -1 ms instead of 0.
  return FloorDiv(utc.ticks_ - kUnixEpochTicks, kTicksPerMillisecond);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
  // Range check before multiplying so that huge inputs clamp instead of overflowing.
  constexpr std::int64_t kMinMs = -kUnixEpochTicks / kTicksPerMillisecond;
  // The division drops the last 9,999 ticks, so kMaxMs itself maps to the final whole millisecond
  // and anything above it to kMaxTicks.
  constexpr std::int64_t kMaxMs = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
  if (milliseconds < kMinMs) return DateTime(0, Kind::Utc);
  if (milliseconds > kMaxMs) return DateTime(kMaxTicks, Kind::Utc);
  return DateTime(kUnixEpochTicks + milliseconds * kTicksPerMillisecond, Kind::Utc);
}

std::string DateTime::ToIso8601() const {
  const std::int64_t days = ticks_ / kTicksPerDay;
  const std::int64_t inDay = ticks_ % kTicksPerDay;
  const std::chrono::year_month_day date = CivilFromDays(days);
  const std::int64_t seconds = inDay / kTicksPerSecond;
  const std::int64_t fraction = inDay % kTicksPerSecond;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%07lld",
                static_cast<long long>(static_cast<int>(date.year())),
                static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(static_cast<unsigned>(date.day())),
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60), static_cast<long long>(fraction));
  std::string text = buffer;
  if (kind_ == Kind::Utc) {
    text += 'Z';
  } else if (kind_ == Kind::Local) {
    const std::int64_t offset = LocalOffsetAtLocal(UnixSecondsOf(ticks_));
    // The sign is split off first, since a remainder of a negative number would be negative:
    // -12,600 s becomes 210 minutes and prints as "-03:30". Seconds within an offset are cut.
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", offset < 0 ? '-' : '+',
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    text += buffer;
  }
  return text;
}

std::optional<DateTime> DateTime::FromIso8601(std::string_view text) {
  Reader in(text);
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
  if (!in.Number(4, year) || !in.Accept('-') || !in.Number(2, month) || !in.Accept('-') ||
      !in.Number(2, day)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // chrono accepts year 0, but ticks cannot express it, hence the separate test. ok() refuses
  // dates such as 30 February, which DaysFromCivil would roll over.
  if (year < 1 || !date.ok()) return std::nullopt;
  if (in.Accept('T') || in.Accept(' ')) {
    if (!in.Number(2, hour) || !in.Accept(':') || !in.Number(2, minute)) return std::nullopt;
    if (in.Accept(':')) {
      if (!in.Number(2, second)) return std::nullopt;
      if ((in.Accept('.') || in.Accept(',')) && !in.Fraction(fraction)) return std::nullopt;
    }
    // Two digits can hold up to 99, so the ranges are tested here; a leap second written as 60 is
    // refused too.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }
  Kind kind = Kind::Unspecified;
  std::int64_t offsetMinutes = 0;
  bool hasOffset = false;
  if (in.Accept('Z')) {
    kind = Kind::Utc;
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    const bool negative = in.Peek() == '-';
    in.Accept(in.Peek());
    std::int64_t offHour = 0, offMinute = 0;
    if (!in.Number(2, offHour)) return std::nullopt;
    // The colon is optional, so the result of Accept is deliberately not tested.
    in.Accept(':');
    if (!in.Number(2, offMinute) || offMinute > 59) return std::nullopt;
    offsetMinutes = offHour * 60 + offMinute;
    if (offsetMinutes > kMaxOffsetMinutes) return std::nullopt;
    if (negative) offsetMinutes = -offsetMinutes;
    hasOffset = true;
  }
  // Anything left after the suffix makes the whole text invalid.
  if (!in.AtEnd()) return std::nullopt;

  const std::int64_t days = DaysFromCivil(year, static_cast<int>(month), static_cast<int>(day));
  std::int64_t ticks = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond +
                       fraction;
  if (hasOffset) {
    // The offset is how far the written clock runs ahead of UTC, so it is subtracted: 12:00+09:00
    // is 03:00 UTC. Near year 1 or 9999 this can leave the range, which is tested before the
    // constructor could clamp it.
    ticks -= offsetMinutes * kTicksPerMinute;
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, Kind::Utc).ToLocalTime();
  }
  if (ticks > kMaxTicks) return std::nullopt;
  return DateTime(ticks, kind);
}

// Writes kind bits 0, 1 or 2 and never 3. The cast keeps the value because ticks_ is never
// negative.
std::uint64_t DateTime::ToBinaryRaw() const {
  std::uint64_t kindBits = 0;
  if (kind_ == Kind::Utc) kindBits = kKindUtcBits;
  if (kind_ == Kind::Local) kindBits = kKindLocalBits;
  return (kindBits << kKindShift) | static_cast<std::uint64_t>(ticks_);
}

std::optional<DateTime> DateTime::FromBinaryRaw(std::uint64_t raw) {
  const std::uint64_t ticks = raw & kTicksMask;
  // 62 bits can hold more than kMaxTicks; such a word is refused instead of being clamped to a
  // wrong date.
  if (ticks > static_cast<std::uint64_t>(kMaxTicks)) return std::nullopt;
  const std::uint64_t kindBits = raw >> kKindShift;
  Kind kind = Kind::Unspecified;
  if (kindBits == kKindUtcBits) kind = Kind::Utc;
  // Both local forms become Local, so a word read with kind bits 3 is written back with 2.
  if (kindBits == kKindLocalBits || kindBits == kKindLocalAmbiguousBits) kind = Kind::Local;
  return DateTime(static_cast<std::int64_t>(ticks), kind);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // Both operands lie in a range where the sum cannot overflow unless `ticks` is huge.
  if (ticks > kMaxTicks - ticks_) return DateTime(kMaxTicks, kind_);
  // Comparing with the room left avoids an overflowing sum, and negating ticks_ cannot overflow as
  // it is never negative. Going 5 ticks back from tick 3 gives 0.
  if (ticks < -ticks_) return DateTime(0, kind_);
  return DateTime(ticks_ + ticks, kind_);
}

}  // namespace engine

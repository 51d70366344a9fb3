#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar moment as the save formats carry it: a count of 100 ns ticks since
// 0001-01-01 00:00:00 plus a kind saying which clock the ticks are read on.
// Ticks range from 0 to MaxTicks (9999-12-31 23:59:59.9999999); the proleptic
// Gregorian calendar applies throughout. Values are small and cheap to copy.
class DateTime {
 public:
  // Stored values: the save file keeps the kind in the top two bits of the date word.
  enum class Kind : std::int32_t { Unspecified = 0, Utc = 1, Local = 2 };

  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Ticks of 1970-01-01 00:00:00, where unix time starts.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  // 0001-01-01 00:00:00, Unspecified: the zero value of a fresh record.
  constexpr DateTime() = default;
  // `ticks` outside 0..kMaxTicks is clamped into range.
  constexpr DateTime(std::int64_t ticks, Kind kind)
      : ticks_(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), kind_(kind) {}

  // The local wall clock now, kind Local.
  static DateTime Now();
  // The UTC clock now, kind Utc.
  static DateTime UtcNow();

  constexpr std::int64_t Ticks() const { return ticks_; }
  constexpr Kind GetKind() const { return kind_; }

  // The same moment re-expressed on the other clock, using the time zone's offset
  // at that moment (daylight saving included). Unspecified counts as local for
  // ToUniversalTime and as UTC for ToLocalTime, as .NET does.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // Milliseconds since 1970-01-01 UTC (negative before). Local and Unspecified
  // values are converted from local time first.
  std::int64_t ToUnixMilliseconds() const;
  static DateTime FromUnixMilliseconds(std::int64_t milliseconds);  // kind Utc

  // "YYYY-MM-DDTHH:MM:SS.fffffff" followed by "Z" for Utc, the local offset
  // ("+09:00") for Local, nothing for Unspecified.
  std::string ToIso8601() const;
  // Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fraction]]" with an optional "Z" or
  // "±HH:MM" / "±HHMM"; a space may stand for the "T". "Z" gives Utc, an offset gives
  // the moment converted to Local, no suffix gives Unspecified. Fractions beyond
  // 7 digits are cut. Returns none for anything malformed or out of range.
  static std::optional<DateTime> FromIso8601(std::string_view text);

  // The 64-bit date word of the binary save format: ticks in the low 62 bits,
  // the kind in the top two (1 = Utc, 2 = Local, 3 = Local in a repeated DST hour).
  std::uint64_t ToBinaryRaw() const;
  // None when the ticks exceed kMaxTicks.
  static std::optional<DateTime> FromBinaryRaw(std::uint64_t raw);

  // A new value moved by `ticks`, same kind, clamped into range.
  DateTime AddTicks(std::int64_t ticks) const;

  // Comparisons look at the ticks only, whatever the kinds, as in .NET.
  friend constexpr bool operator==(const DateTime& a, const DateTime& b) {
    return a.ticks_ == b.ticks_;
  }
  friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ticks_ <=> b.ticks_;
  }

  // Days since 0001-01-01 of a civil date; month 1..12, day 1..31 (not range checked).
  static std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

 private:
  std::int64_t ticks_ = 0;
  Kind kind_ = Kind::Unspecified;
};

}  // namespace engine

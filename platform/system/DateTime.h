#pragma once

#include <compare>
#include <cstdint>

#include "platform/system/TimeSpan.h"

namespace engine {

/// Whether a DateTime is a UTC time, a local wall-clock time, or neither said.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

/// A calendar date and time of day, to the second.
struct CivilTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// A point in time as 100 ns ticks since 0001-01-01 00:00 (proleptic Gregorian) plus its kind, with the
/// same numbers and binary form as the .NET type of that name, so stored values stay interchangeable.
/// Comparisons look at the ticks only, not the kind.
class DateTime {
public:
    /// Ticks of 9999-12-31 23:59:59.9999999, the last representable instant.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// Ticks of 1970-01-01 00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;

    /// `ticks` clamped to [0, kMaxTicks].
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind);
    /// A calendar date and time; fields outside their ranges are clamped (day to the month's length).
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second,
                              DateTimeKind kind);
    /// The current local time from System::GetClock().
    static DateTime Now();
    /// The current UTC time from System::GetClock().
    static DateTime UtcNow();
    /// Reads the .NET binary form; false if the ticks it holds (after conversion to local time for the
    /// local form) fall outside [0, kMaxTicks].
    static bool FromBinary(std::int64_t data, DateTime& out);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    CivilTime Civil() const;

    /// The same instant in UTC; an Unspecified time is taken as local.
    DateTime ToUniversalTime() const;
    /// The same instant in local time through the clock's offset; an Unspecified time is taken as UTC.
    DateTime ToLocalTime() const;
    /// The .NET binary form: Local sets bit 63 and keeps the instant's UTC ticks in bits 0-61 (so the
    /// number is negative), Utc sets bit 62, Unspecified is the plain ticks.
    std::int64_t ToBinary() const;

    /// `seconds` later (earlier when negative), rounded to the tick and clamped to the range; same kind.
    DateTime AddSeconds(double seconds) const;

    TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }
    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine

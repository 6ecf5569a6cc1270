#include "platform/system/DateTime.h"

#include <algorithm>

#include "platform/system/System.h"

namespace engine {
namespace {

constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ULL;
constexpr std::uint64_t kUtcMask = 0x4000'0000'0000'0000ULL;
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
// Local binary values whose UTC ticks fell below zero are stored wrapped below this ceiling.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000LL;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719'162;

constexpr std::int64_t ClampTicks(std::int64_t ticks) {
    return std::clamp<std::int64_t>(ticks, 0, DateTime::kMaxTicks);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + static_cast<std::int64_t>(dayOfEra) - 719'468;
}

CivilTime CivilFromDays(std::int64_t days) {
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilTime civil;
    civil.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    civil.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    civil.year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (civil.month <= 2));
    return civil;
}

// The offset belongs to the UTC instant, and around a change of offset a wall-clock time has none
// (clocks went forward) or two (clocks went back). Either way the offset in force before the change
// wins: a skipped time lands as far after the change as it would have been without it, and a repeated
// time means its first occurrence, so a wall-clock deadline set before a change falls due on time.
std::int64_t LocalToUtcTicks(std::int64_t localTicks) {
    Clock& clock = System::GetClock();
    // Offsets a day either side, well clear of the change (zones change at most a few times a year).
    const std::int64_t before = clock.UtcOffsetTicks(ClampTicks(localTicks - TimeSpan::kTicksPerDay));
    const std::int64_t after = clock.UtcOffsetTicks(ClampTicks(localTicks + TimeSpan::kTicksPerDay));
    const auto names = [&](std::int64_t offset) {
        const std::int64_t utc = localTicks - offset;
        return utc + clock.UtcOffsetTicks(ClampTicks(utc)) == localTicks;
    };
    if (!names(before) && names(after)) {
        return localTicks - after;
    }
    return localTicks - before;
}

}  // namespace

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    return DateTime(ClampTicks(ticks), kind);
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, DaysInMonth(year, month));
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    second = std::clamp(second, 0, 59);
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
    const std::int64_t seconds = days * 86'400 + hour * 3'600 + minute * 60 + second;
    return DateTime(seconds * TimeSpan::kTicksPerSecond, kind);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::UtcNow() {
    return FromTicks(System::GetClock().UtcNowTicks(), DateTimeKind::Utc);
}

bool DateTime::FromBinary(std::int64_t data, DateTime& out) {
    const auto bits = static_cast<std::uint64_t>(data);
    auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if ((bits & kLocalMask) == 0) {
        if (ticks > kMaxTicks) {
            return false;
        }
        out = DateTime(ticks, (bits & kUtcMask) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
        return true;
    }
    if (ticks > kTicksCeiling - TimeSpan::kTicksPerDay) {
        ticks -= kTicksCeiling;
    }
    ticks += System::GetClock().UtcOffsetTicks(ClampTicks(ticks));
    // .NET wraps a slightly negative result into the first day so times of day stay comparable.
    if (ticks < 0) {
        ticks += TimeSpan::kTicksPerDay;
    }
    if (ticks < 0 || ticks > kMaxTicks) {
        return false;
    }
    out = DateTime(ticks, DateTimeKind::Local);
    return true;
}

CivilTime DateTime::Civil() const {
    const std::int64_t totalSeconds = ticks_ / TimeSpan::kTicksPerSecond;
    CivilTime civil = CivilFromDays(totalSeconds / 86'400 - kEpochDays);
    const auto secondOfDay = static_cast<int>(totalSeconds % 86'400);
    civil.hour = secondOfDay / 3'600;
    civil.minute = secondOfDay / 60 % 60;
    civil.second = secondOfDay % 60;
    return civil;
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) {
        return *this;
    }
    return DateTime(ClampTicks(LocalToUtcTicks(ticks_)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) {
        return *this;
    }
    return DateTime(ClampTicks(ticks_ + System::GetClock().UtcOffsetTicks(ticks_)), DateTimeKind::Local);
}

std::int64_t DateTime::ToBinary() const {
    if (kind_ != DateTimeKind::Local) {
        const std::uint64_t kindBits = kind_ == DateTimeKind::Utc ? kUtcMask : 0;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | kindBits);
    }
    std::int64_t utcTicks = LocalToUtcTicks(ticks_);
    if (utcTicks < 0) {
        utcTicks += kTicksCeiling;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks) | kLocalMask);
}

DateTime DateTime::AddSeconds(double seconds) const {
    const std::int64_t delta = TimeSpan::FromSeconds(seconds).Ticks();
    // Saturate instead of overflowing: the sum only needs to reach past the range to be clamped.
    const std::int64_t limited = std::clamp<std::int64_t>(delta, -kMaxTicks - 1, kMaxTicks + 1);
    return DateTime(ClampTicks(ticks_ + limited), kind_);
}

}  // namespace engine

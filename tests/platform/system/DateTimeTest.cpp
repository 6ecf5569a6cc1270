/*
 * Checks date arithmetic on 100-nanosecond ticks counted from year 1: conversion to and from
 * calendar fields, clamping, local and UTC conversion, and the 64-bit binary form that .NET uses.
 * Tests that depend on the current time or offset install a clock through System, and DateTime
 * reads it from there, so changing the clock's offset changes later conversions of the same value.
 * One group uses a clock with a single offset change, another the real rules of New York.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/DateTime.h"
#include "platform/system/ManualClock.h"
#include "platform/system/System.h"
#include "tests/platform/system/TimeZoneOverride.h"

namespace engine {
namespace {

// With 10,000,000 ticks to the second, this is 36,000,000,000.
constexpr std::int64_t kHour = 3600 * TimeSpan::kTicksPerSecond;
// Ticks of 2000-01-01 00:00, a value .NET documents.
constexpr std::int64_t kY2k = 630'822'816'000'000'000;

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { System::SetClock(&clock); }

    // Stands at midnight UTC with local time two hours ahead, so mixing up UTC and local shows as
    // a difference of 2 * kHour.
    ManualClock clock{kY2k, 2 * kHour};
};

TEST(DateTimeCivilTest, CivilDatesMatchTheirTickCountsBothWays) {
    // 2000 is a leap year and 1900 is not, so the two dates around the end of February catch a
    // wrong century rule by a day. In the last case kMaxTicks is the final tick of 9999, so its
    // last whole second begins 9,999,999 ticks earlier.
    const struct {
        CivilTime civil;
        std::int64_t ticks;
    } cases[] = {
        {{1, 1, 1, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0}, DateTime::kUnixEpochTicks},
        {{2000, 1, 1, 0, 0, 0}, kY2k},
        {{2000, 2, 29, 0, 0, 0}, 630'873'792'000'000'000},
        {{1900, 3, 1, 0, 0, 0}, 599'317'056'000'000'000},
        {{2024, 2, 29, 12, 34, 56}, 638'448'068'960'000'000},
        {{9999, 12, 31, 23, 59, 59}, DateTime::kMaxTicks - (TimeSpan::kTicksPerSecond - 1)},
    };
    for (const auto& c : cases) {
        const CivilTime& v = c.civil;
        SCOPED_TRACE(std::to_string(v.year) + "-" + std::to_string(v.month) + "-" + std::to_string(v.day));
        const DateTime time = DateTime::FromCivil(v.year, v.month, v.day, v.hour, v.minute, v.second,
                                                  DateTimeKind::Unspecified);
        EXPECT_EQ(time.Ticks(), c.ticks);
        const CivilTime back = DateTime::FromTicks(c.ticks, DateTimeKind::Utc).Civil();
        EXPECT_EQ(back.year, v.year);
        EXPECT_EQ(back.month, v.month);
        EXPECT_EQ(back.day, v.day);
        EXPECT_EQ(back.hour, v.hour);
        EXPECT_EQ(back.minute, v.minute);
        EXPECT_EQ(back.second, v.second);
    }
}

TEST(DateTimeCivilTest, EveryDayOfFourHundredYearsFollowsTheNextWithoutGaps) {
    DateTime day = DateTime::FromCivil(1600, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    int leapDays = 0;
    // The calendar repeats after 400 years, which are 400 * 365 + 97 = 146,097 days, so this run
    // covers each kind of year.
    for (int i = 0; i < 146'097; ++i) {
        const CivilTime today = day.Civil();
        const DateTime next = day.AddSeconds(86'400);
        const CivilTime tomorrow = next.Civil();
        ASSERT_EQ(DateTime::FromCivil(today.year, today.month, today.day, 0, 0, 0, DateTimeKind::Utc), day);
        const bool sameMonth = tomorrow.month == today.month && tomorrow.day == today.day + 1;
        // The remainder turns December into January: 12 % 12 + 1 is 1, while 11 % 12 + 1 is 12.
        const bool newMonth = tomorrow.day == 1 && (tomorrow.month == today.month % 12 + 1);
        ASSERT_TRUE(sameMonth || newMonth) << today.year << "-" << today.month << "-" << today.day;
        leapDays += today.month == 2 && today.day == 29;
        day = next;
    }
    // Of the 100 years divisible by four, 1700, 1800 and 1900 are not leap years; 1600 is.
    EXPECT_EQ(leapDays, 97);
    EXPECT_EQ(day.Civil().year, 2000);
}

TEST(DateTimeCivilTest, OutOfRangeFieldsAndTicksAreClamped) {
    // A field that is too large stops at its own limit and does not carry over: 31 February
    // becomes the 28th, not 3 March.
    EXPECT_EQ(DateTime::FromCivil(2023, 2, 31, 0, 0, 0, DateTimeKind::Utc),
              DateTime::FromCivil(2023, 2, 28, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::FromCivil(2024, 13, 1, 25, 61, 61, DateTimeKind::Utc),
              DateTime::FromCivil(2024, 12, 1, 23, 59, 59, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::FromTicks(-5, DateTimeKind::Utc).Ticks(), 0);
    EXPECT_EQ(DateTime::FromTicks(DateTime::kMaxTicks + 1, DateTimeKind::Utc).Ticks(), DateTime::kMaxTicks);
    // 1e12 seconds are 1e19 ticks, more than a signed 64-bit number holds, so the sum has to be
    // limited before it is converted to an integer. The negative case below does the same at the
    // lower end.
    EXPECT_EQ(DateTime::FromTicks(DateTime::kMaxTicks, DateTimeKind::Utc).AddSeconds(1e12).Ticks(),
              DateTime::kMaxTicks);
    EXPECT_EQ(DateTime::FromTicks(10, DateTimeKind::Utc).AddSeconds(-1e300).Ticks(), 0);
}

TEST(DateTimeCivilTest, ArithmeticAndComparisonsUseTicksAndIgnoreTheKind) {
    const DateTime a = DateTime::FromCivil(2024, 5, 1, 10, 0, 0, DateTimeKind::Local);
    const DateTime b = a.AddSeconds(90.5);
    EXPECT_EQ(b.Kind(), DateTimeKind::Local);
    // 90.5 seconds times 10,000,000 ticks.
    EXPECT_EQ((b - a).Ticks(), 905'000'000);
    EXPECT_DOUBLE_EQ((a - b).TotalSeconds(), -90.5);
    EXPECT_LT(a, b);
    EXPECT_EQ(a, DateTime::FromTicks(a.Ticks(), DateTimeKind::Utc));
    // Fractions round to the nearest tick: 0.00000004 s is 0.4 of a tick and vanishes, 0.00000006
    // s is 0.6 and counts as one.
    EXPECT_EQ(a.AddSeconds(0.00000004).Ticks(), a.Ticks());
    EXPECT_EQ(a.AddSeconds(0.00000006).Ticks(), a.Ticks() + 1);
}

TEST_F(DateTimeTest, NowFollowsTheInstalledClockAndItsOffset) {
    EXPECT_EQ(DateTime::UtcNow().Ticks(), kY2k);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now().Ticks(), kY2k + 2 * kHour);
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    clock.Advance(1.5);
    clock.SetOffsetTicks(-5 * kHour);
    // Both changes show at once: 1.5 s forward is 15,000,000 ticks, and the new offset replaces
    // the old +2 h instead of adding to it.
    EXPECT_EQ(DateTime::Now().Ticks(), kY2k + 15'000'000 - 5 * kHour);
}

TEST_F(DateTimeTest, ConversionsTreatUnspecifiedAsDotNetDoes) {
    const DateTime noon = DateTime::FromCivil(2024, 1, 1, 12, 0, 0, DateTimeKind::Unspecified);
    // An unspecified time is taken as local when converted to UTC and as UTC when converted to
    // local. At +2 h the same noon therefore gives 10:00 one way and 14:00 the other.
    EXPECT_EQ(noon.ToUniversalTime().Ticks(), noon.Ticks() - 2 * kHour);
    EXPECT_EQ(noon.ToUniversalTime().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(noon.ToLocalTime().Ticks(), noon.Ticks() + 2 * kHour);
    EXPECT_EQ(noon.ToLocalTime().Kind(), DateTimeKind::Local);

    const DateTime local = DateTime::FromTicks(noon.Ticks(), DateTimeKind::Local);
    // A value already marked local is not shifted a second time.
    EXPECT_EQ(local.ToLocalTime().Ticks(), local.Ticks());
    EXPECT_EQ(local.ToUniversalTime().ToLocalTime().Ticks(), local.Ticks());
}

TEST_F(DateTimeTest, BinaryFormMatchesDotNetForEachKind) {
    const DateTime localTwoAm = DateTime::FromCivil(2000, 1, 1, 2, 0, 0, DateTimeKind::Local);
    // The top two bits hold the kind and the rest the ticks. UTC sets bit 62, which adds
    // 4,611,686,018,427,387,904 to the ticks; unspecified sets neither bit, so its binary form is
    // the plain tick count.
    const struct {
        const char* name;
        DateTime time;
        std::int64_t binary;
    } cases[] = {
        // Local keeps the UTC ticks of the instant with bit 63 set: midnight UTC at +2 h.
        {"local", localTwoAm, -8'592'549'220'854'775'808},
        {"utc", DateTime::FromTicks(kY2k, DateTimeKind::Utc), 5'242'508'834'427'387'904},
        {"unspecified", DateTime::FromTicks(kY2k, DateTimeKind::Unspecified), kY2k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.time.ToBinary(), c.binary);
        DateTime back;
        ASSERT_TRUE(DateTime::FromBinary(c.binary, back));
        EXPECT_EQ(back.Ticks(), c.time.Ticks());
        EXPECT_EQ(back.Kind(), c.time.Kind());
    }
}

TEST_F(DateTimeTest, BinaryRoundTripsToTheTickInSeveralZones) {
    const std::int64_t offsets[] = {2 * kHour, -5 * kHour, 0};
    // The fraction 0.1234567 s is 1,234,567 ticks, so a loss of even one tick in the round trip
    // would show.
    const DateTime samples[] = {
        DateTime::FromCivil(2023, 6, 15, 8, 30, 0, DateTimeKind::Local).AddSeconds(0.1234567),
        DateTime::FromCivil(1970, 1, 1, 0, 0, 0, DateTimeKind::Local),
        DateTime::FromCivil(2024, 3, 1, 23, 59, 59, DateTimeKind::Utc),
        // Its UTC instant lies before year 1 at +2 h; the binary form wraps it and reads it back.
        DateTime::FromCivil(1, 1, 1, 1, 0, 0, DateTimeKind::Local),
    };
    for (const std::int64_t offset : offsets) {
        clock.SetOffsetTicks(offset);
        for (const DateTime& time : samples) {
            SCOPED_TRACE(std::to_string(offset / kHour) + " h, ticks " + std::to_string(time.Ticks()));
            const std::int64_t binary = time.ToBinary();
            // Bit 63 is the sign bit, and of the kinds used here only Local sets it; UTC uses bit
            // 62 and stays positive.
            EXPECT_EQ(binary < 0, time.Kind() == DateTimeKind::Local);
            DateTime back;
            ASSERT_TRUE(DateTime::FromBinary(binary, back));
            EXPECT_EQ(back.Ticks(), time.Ticks());
            EXPECT_EQ(back.Kind(), time.Kind());
        }
    }
}

TEST_F(DateTimeTest, ALocalValueThatLandsBeforeYearOneWrapsIntoTheFirstDayAsDotNetDoes) {
    clock.SetOffsetTicks(-5 * kHour);
    DateTime out;
    // The stored instant is 01:00 UTC on the first day. At -5 h that is four hours before the
    // start of the calendar, and adding a day gives 20:00. The flag is combined in unsigned
    // arithmetic because bit 63 is the sign bit of the signed type.
    ASSERT_TRUE(DateTime::FromBinary(
        static_cast<std::int64_t>((1ULL << 63) | static_cast<std::uint64_t>(kHour)), out));
    EXPECT_EQ(out.Ticks(), 20 * kHour);
    EXPECT_EQ(out.Kind(), DateTimeKind::Local);
}

// +1 h until 2024-03-31 01:00 UTC, +2 h from then on, like central Europe.
class SpringForwardClock : public Clock {
public:
    static constexpr std::int64_t kChange = 638'474'436'000'000'000;
    std::int64_t UtcNowTicks() override { return kChange; }
    // The offset is looked up by UTC instant, so converting a local time needs care: its instant
    // is not known until the offset is.
    std::int64_t UtcOffsetTicks(std::int64_t utcTicks) override {
        return utcTicks < kChange ? kHour : 2 * kHour;
    }
};

TEST(DateTimeZoneChangeTest, LocalTimesUseTheOffsetInForceAtTheirInstant) {
    SpringForwardClock zone;
    System::SetClock(&zone);
    ASSERT_EQ(DateTime::FromCivil(2024, 3, 31, 1, 0, 0, DateTimeKind::Utc).Ticks(),
              SpringForwardClock::kChange);
    // 01:30 local is 00:30 UTC, half an hour before the change. Looking up the offset with the
    // local ticks as if they were UTC would land after the change and give +2 h. 00:59 local is
    // 23:59 UTC the day before, 61 minutes before the change.
    const struct {
        int hour;
        int minute;
        std::int64_t utcFromChange;
    } cases[] = {
        {1, 30, -kHour / 2},  // still winter time although the same clock reading in UTC is summer time
        {3, 30, kHour / 2},
        {0, 59, -kHour - kHour / 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const DateTime local = DateTime::FromCivil(2024, 3, 31, c.hour, c.minute, 0, DateTimeKind::Local);
        EXPECT_EQ(local.ToUniversalTime().Ticks(), SpringForwardClock::kChange + c.utcFromChange);
        DateTime back;
        ASSERT_TRUE(DateTime::FromBinary(local.ToBinary(), back));
        EXPECT_EQ(back.Ticks(), local.Ticks());
    }
}

// The system clock in New York's zone, with its real rules: clocks went forward at 2026-03-08 02:00
// (-5 h to -4 h) and go back at 2026-11-01 02:00 (-4 h to -5 h).
class NewYorkTest : public ::testing::Test {
protected:
    TimeZoneOverride zone{"America/New_York"};
};

TEST_F(NewYorkTest, ASkippedOrRepeatedWallClockTimeTakesTheOffsetFromBeforeTheChange) {
    // Guards the cases below: without zone data the offset would not be -4 h in July, and they
    // would fail for a reason unrelated to the conversion.
    ASSERT_EQ(System::GetClock().UtcOffsetTicks(
                  DateTime::FromCivil(2026, 7, 1, 12, 0, 0, DateTimeKind::Utc).Ticks()),
              -4 * kHour)
        << "no zone data for America/New_York";
    // 02:30 on 8 March does not exist. With the earlier offset of -5 h it is 07:30 UTC, which
    // reads back as 03:30 at -4 h, so this is the one case whose value changes on the way. 01:30
    // on 1 November happens twice, and the earlier offset of -4 h picks the first, 05:30 UTC.
    const struct {
        const char* name;
        CivilTime local;
        CivilTime utc;
        CivilTime readBack;
    } cases[] = {
        {"last second before the gap",
         {2026, 3, 8, 1, 59, 59},
         {2026, 3, 8, 6, 59, 59},
         {2026, 3, 8, 1, 59, 59}},
        {"inside the gap", {2026, 3, 8, 2, 30, 0}, {2026, 3, 8, 7, 30, 0}, {2026, 3, 8, 3, 30, 0}},
        {"end of the gap", {2026, 3, 8, 3, 0, 0}, {2026, 3, 8, 7, 0, 0}, {2026, 3, 8, 3, 0, 0}},
        {"the evening after the gap", {2026, 3, 8, 20, 0, 0}, {2026, 3, 9, 0, 0, 0}, {2026, 3, 8, 20, 0, 0}},
        {"the repeated hour, first time round",
         {2026, 11, 1, 1, 30, 0},
         {2026, 11, 1, 5, 30, 0},
         {2026, 11, 1, 1, 30, 0}},
        {"after the repeated hour", {2026, 11, 1, 2, 0, 0}, {2026, 11, 1, 7, 0, 0}, {2026, 11, 1, 2, 0, 0}},
    };
    const auto local = [](const CivilTime& c) {
        return DateTime::FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Local);
    };
    const auto utc = [](const CivilTime& c) {
        return DateTime::FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(local(c.local).ToUniversalTime().Ticks(), utc(c.utc).Ticks());
        DateTime back;
        ASSERT_TRUE(DateTime::FromBinary(local(c.local).ToBinary(), back));
        EXPECT_EQ(back.Ticks(), local(c.readBack).Ticks());
    }
    // Six wall-clock hours after 20:30 the evening before the gap are six real hours.
    const DateTime evening = local({2026, 3, 7, 20, 30, 0});
    // The sum is 02:30, inside the gap, and converts to 07:30 UTC; the evening itself is 01:30
    // UTC. Taking the later offset for the sum would give five hours.
    EXPECT_EQ((evening.AddSeconds(6 * 3600.0).ToUniversalTime() - evening.ToUniversalTime()).Ticks(),
              6 * kHour);
}

TEST(TimeSpanTest, ComponentsAreTruncatedAndLeaveWholeDaysOut) {
    // Components are cut towards zero, so -90 s is -1 minute and -30 seconds; rounding down would
    // give -2 and 30. For 25 hours the whole day drops out and Hours gives 1.
    const struct {
        double seconds;
        int hours;
        int minutes;
        int wholeSeconds;
    } cases[] = {
        {3600 + 120 + 3.9, 1, 2, 3},
        {25 * 3600.0, 1, 0, 0},
        {59.999, 0, 0, 59},
        {-90.0, 0, -1, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const TimeSpan span = TimeSpan::FromSeconds(c.seconds);
        EXPECT_EQ(span.Hours(), c.hours);
        EXPECT_EQ(span.Minutes(), c.minutes);
        EXPECT_EQ(span.Seconds(), c.wholeSeconds);
    }
}

TEST_F(DateTimeTest, BinaryWithTicksOutOfRangeIsRejected) {
    const std::uint64_t utcBit = 1ULL << 62;
    const std::uint64_t localBit = 1ULL << 63;
    // The local case holds a tick count that is valid in itself, but the fixture's +2 h pushes it
    // past the end. Unlike a local value before year 1, it is rejected and not wrapped.
    const struct {
        const char* name;
        std::uint64_t binary;
    } cases[] = {
        {"unspecified past the end", DateTime::kMaxTicks + 1},
        {"utc past the end", utcBit | (DateTime::kMaxTicks + 1)},
        {"local whose zone moves it past the end", localBit | DateTime::kMaxTicks},
        {"unspecified at the 62-bit limit", utcBit - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset 42 shows that a rejected value leaves the output untouched.
        DateTime out = DateTime::FromTicks(42, DateTimeKind::Utc);
        EXPECT_FALSE(DateTime::FromBinary(static_cast<std::int64_t>(c.binary), out));
        EXPECT_EQ(out.Ticks(), 42);
    }
    DateTime last;
    // The last valid tick is still accepted, so the limit lies exactly between this value and the
    // first case.
    EXPECT_TRUE(DateTime::FromBinary(static_cast<std::int64_t>(DateTime::kMaxTicks), last));
}

}  // namespace
}  // namespace engine

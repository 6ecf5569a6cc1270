/*
 * Checks the text form in which a time is stored: ToStoredTimeText writes it and
 * ParseStoredTimeText reads it back. The tests run on a manual clock set two hours ahead of UTC,
 * so the test and not the machine decides what local time means. They cover the round trip of a
 * local time, a change of zone between writing and reading, values of the other kinds, and text
 * that must be refused.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/ManualClock.h"
#include "platform/system/StoredTime.h"
#include "platform/system/System.h"

namespace engine {
namespace {

constexpr std::int64_t kHour = 3600 * TimeSpan::kTicksPerSecond;

class StoredTimeTest : public ::testing::Test {
protected:
    void SetUp() override { System::SetClock(&clock); }

    ManualClock clock{DateTime::FromCivil(2024, 7, 1, 10, 0, 0, DateTimeKind::Utc).Ticks(), 2 * kHour};
};

TEST_F(StoredTimeTest, LocalTimeIsStoredAsANegativeNumberAndReadBackToTheTick) {
    // The added fraction lies far below a millisecond, so a form that kept only coarser units
    // would fail the comparison of ticks.
    const DateTime now = DateTime::Now().AddSeconds(0.0000123);
    const std::string text = ToStoredTimeText(now);
    EXPECT_EQ(text.front(), '-');
    EXPECT_EQ(text, std::to_string(now.ToBinary()));
    DateTime back;
    ASSERT_TRUE(ParseStoredTimeText(text, back));
    EXPECT_EQ(back.Ticks(), now.Ticks());
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
}

TEST_F(StoredTimeTest, AChangeOfZoneBetweenWritingAndReadingMovesTheLocalTimeByTheDifference) {
    const DateTime stored = DateTime::FromCivil(2024, 7, 1, 12, 0, 0, DateTimeKind::Local);
    const std::string text = ToStoredTimeText(stored);
    clock.SetOffsetTicks(-5 * kHour);
    DateTime read;
    ASSERT_TRUE(ParseStoredTimeText(text, read));
    // 12:00 at +2 is 10:00 UTC, which reads 05:00 at -5: seven hours less on the same day, because
    // the text keeps the instant and not the clock reading.
    EXPECT_EQ((read - stored).Ticks(), -7 * kHour);
    const CivilTime civil = read.Civil();
    EXPECT_EQ(civil.hour, 5);
    EXPECT_EQ(civil.day, 1);
}

TEST_F(StoredTimeTest, UtcAndUnspecifiedValuesAreAccepted) {
    const DateTime utc = DateTime::FromCivil(2024, 7, 1, 8, 0, 0, DateTimeKind::Utc);
    DateTime read;
    ASSERT_TRUE(ParseStoredTimeText(ToStoredTimeText(utc), read));
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    // A UTC value comes back as the local time of the same instant: 08:00 UTC reads 10:00 at +2.
    EXPECT_EQ(read.Ticks(), utc.Ticks() + 2 * kHour);

    // A plain tick count carries no kind, so it is read as it stands, without the two hours.
    ASSERT_TRUE(ParseStoredTimeText(std::to_string(DateTime::kUnixEpochTicks), read));
    EXPECT_EQ(read.Ticks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(read.Kind(), DateTimeKind::Unspecified);
}

TEST_F(StoredTimeTest, MalformedTextIsRejectedAndLeavesTheOutputAlone) {
    const char* cases[] = {
        "",
        "abc",
        "12x",
        " 12",
        "12 ",
        "+12",
        "--12",
        "1.5",
        "99999999999999999999",
        "-99999999999999999999",
        "3155378976000000000",  // one tick past 9999-12-31 23:59:59.9999999
        "7767064994427387904",  // the UTC form of that same tick
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        // Seven ticks mark the output, so a failed parse that cleared or partly filled it would
        // show.
        DateTime out = DateTime::FromTicks(7, DateTimeKind::Utc);
        EXPECT_FALSE(ParseStoredTimeText(text, out));
        EXPECT_EQ(out.Ticks(), 7);
    }
}

}  // namespace
}  // namespace engine

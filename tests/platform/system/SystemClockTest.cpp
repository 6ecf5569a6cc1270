/*
 * Checks the real clock against the C library: the current time in ticks, and the zone offset at a
 * given instant. The offset cases set the TZ variable while the same clock object stays in use, so
 * an offset remembered from an earlier zone would fail.
 */
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/DateTime.h"
#include "platform/system/SystemClock.h"
#include "tests/platform/system/TimeZoneOverride.h"

namespace engine {
namespace {

constexpr std::int64_t kHour = 3600 * TimeSpan::kTicksPerSecond;

class SystemClockTest : public ::testing::Test {
protected:
    TimeZoneOverride zone;
    SystemClock clock;
};

TEST_F(SystemClockTest, NowAgreesWithTheCLibraryClock) {
    // timespec_get reads the same fine clock; time() reads a coarse one that can trail it by a tick
    // across a second boundary.
    const auto ticksOf = [](const timespec& at) {
        // One tick is 100 ns, so the nanoseconds are divided by 100 and the remainder is dropped.
        return DateTime::kUnixEpochTicks + static_cast<std::int64_t>(at.tv_sec) * TimeSpan::kTicksPerSecond +
               at.tv_nsec / 100;
    };
    timespec before{};
    timespec after{};
    timespec_get(&before, TIME_UTC);
    // Read between two C library readings, so it must lie within them however long the calls take.
    const std::int64_t ticks = clock.UtcNowTicks();
    timespec_get(&after, TIME_UTC);
    EXPECT_GE(ticks, ticksOf(before));
    EXPECT_LE(ticks, ticksOf(after));
}

TEST_F(SystemClockTest, OffsetFollowsTheZoneInForceAtEachInstantAndZoneChanges) {
    // One instant in winter and one in summer, to catch an offset taken from today's date.
    const std::int64_t january = DateTime::FromCivil(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc).Ticks();
    const std::int64_t july = DateTime::FromCivil(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc).Ticks();
    // These zone texts carry their own rules and need no zone database. Their sign counts hours
    // west of UTC, so "XYZ-2" means +2 h and "EST5EDT" -5 h.
    const struct {
        const char* tz;
        std::int64_t winter;
        std::int64_t summer;
    } cases[] = {
        {"UTC0", 0, 0},
        {"XYZ-2", 2 * kHour, 2 * kHour},
        {"EST5EDT,M3.2.0,M11.1.0", -5 * kHour, -4 * kHour},
        {"IST-5:30", 5 * kHour + kHour / 2, 5 * kHour + kHour / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(clock.UtcOffsetTicks(january), c.winter);
        EXPECT_EQ(clock.UtcOffsetTicks(july), c.summer);
    }
}

}  // namespace
}  // namespace engine

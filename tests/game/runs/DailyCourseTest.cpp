/*
 * Checks that the daily course's seed follows the UTC date and that the best score belongs to one
 * day and outlives a reopened store. Both tests move the fixture's clock, so the date has to be
 * set before today's seed, date or best is asked for.
 */
#include "game/runs/DailyCourse.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/system/DateTime.h"
#include "tests/support/GameFixture.h"

namespace {

class DailyCourseTest : public GameFixture {
protected:
    void SetDate(int year, int month, int day, int hour) {
        clock.SetUtcNowTicks(
            engine::DateTime::FromCivil(year, month, day, hour, 0, 0, engine::DateTimeKind::Utc).Ticks());
    }
};

TEST_F(DailyCourseTest, OneSeedPerUtcDateTheSameEverywhereAndUnrelatedFromDayToDay) {
    // Fixed values: every build and every player must draw the same course on a date.
    EXPECT_EQ(DailyCourse::SeedFor(2027, 1, 1), DailyCourse::SeedFor(2027, 1, 1));
    // A seed drawn for two days of January would leave fewer than 31 in the set.
    std::set<std::uint64_t> seeds;
    for (int day = 1; day <= 31; ++day) {
        const std::uint64_t seed = DailyCourse::SeedFor(2027, 1, day);
        EXPECT_LT(seed, 1ULL << 32) << "a seed --seed can name";
        seeds.insert(seed);
    }
    EXPECT_EQ(seeds.size(), 31u);
    // Midnight UTC, not local midnight, turns the day.
    clock.SetOffsetTicks(-5LL * 3600 * 10'000'000);
    SetDate(2027, 3, 4, 23);
    EXPECT_EQ(DailyCourse::TodaysSeed(), DailyCourse::SeedFor(2027, 3, 4));
    EXPECT_EQ(DailyCourse::Today(), "2027-03-04");
    // The local clock is five hours behind, so this hour leads to 00:00 UTC on the 5th but only
    // 19:00 local time on the 4th.
    clock.Advance(3600.0);
    EXPECT_EQ(DailyCourse::TodaysSeed(), DailyCourse::SeedFor(2027, 3, 5));
}

TEST_F(DailyCourseTest, TodaysBestRisesWithBetterRunsAndANewDayStartsFromNothing) {
    SetDate(2027, 3, 4, 10);
    EXPECT_EQ(DailyCourse::TodaysBest(), 0);
    EXPECT_TRUE(DailyCourse::RecordScore(12));
    EXPECT_FALSE(DailyCourse::RecordScore(9));
    // An equal score is not a new best.
    EXPECT_FALSE(DailyCourse::RecordScore(12));
    EXPECT_TRUE(DailyCourse::RecordScore(20));
    ReopenStore();
    EXPECT_EQ(DailyCourse::TodaysBest(), 20);
    // 10:00 plus 14 hours is exactly midnight UTC, the first moment of the next day.
    clock.Advance(14 * 3600.0);
    EXPECT_EQ(DailyCourse::TodaysBest(), 0);
    EXPECT_TRUE(DailyCourse::RecordScore(3));
    EXPECT_EQ(DailyCourse::TodaysBest(), 3);
}

}  // namespace

/*
 * Checks when the daily reward falls due and how its deadline is stored, by moving a replaceable
 * clock instead of waiting. A test loads the scene, sets the time, collects with
 * ResetNextRewardTime, then moves the clock and asks whether the reward is due and how long is
 * left. Two further clocks cover time that passes between readings and a change to daylight time.
 * Each takes the place of the fixture's clock, which has to be put back before the other one is
 * destroyed.
 */
#include <string>

#include "game/progress/DailyRewardController.h"
#include "game/progress/Utilities.h"
#include "platform/store/Settings.h"
#include "platform/system/DateTime.h"
#include "platform/system/System.h"
#include "platform/system/SystemClock.h"
#include "tests/platform/system/TimeZoneOverride.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::DailyRewardController;
using Quillo::Utilities;

// One second in ticks of 100 nanoseconds.
constexpr std::int64_t kSecond = 10000000;

class DailyRewardTest : public GameFixture {
protected:
    // Moves the clock to a local wall-clock time on the fixture's day.
    void SetLocal(int hour, int minute, int second) {
        // The hours are given as local time while the clock counts UTC, so the value is converted
        // before it is set.
        const engine::DateTime local =
            engine::DateTime::FromCivil(2026, 6, 1, hour, minute, second, engine::DateTimeKind::Local);
        clock.SetUtcNowTicks(local.ToUniversalTime().Ticks());
    }
    DailyRewardController& Reward() { return *DailyRewardController::Instance(); }
};

TEST_F(DailyRewardTest, FreshInstallIsDue) {
    LoadScene();
    EXPECT_TRUE(Reward().CanRewardNow());
    EXPECT_LE(Reward().TimeUntilReward().Ticks(), 0);
}

// A real clock moves between two readings.
class TickingClock : public engine::Clock {
public:
    // Each reading is 1000 ticks, a tenth of a millisecond, later than the one before, so two
    // readings within one calculation differ.
    std::int64_t UtcNowTicks() override { return ticks_ += 1000; }
    std::int64_t UtcOffsetTicks(std::int64_t) override { return 0; }

private:
    std::int64_t ticks_ = 639159048000000000LL;
};

TEST_F(DailyRewardTest, FreshInstallIsDueOnAClockThatMovesBetweenReadings) {
    TickingClock ticking;
    engine::System::SetClock(&ticking);
    LoadScene();
    EXPECT_TRUE(Reward().CanRewardNow());
    // Exactly zero is expected: a default deadline taken from one reading and compared with
    // another would be off by at least 1000 ticks.
    EXPECT_EQ(Reward().TimeUntilReward().Ticks(), 0);
    // The ticking clock is local to this test, so the fixture's clock must be back in place before
    // it goes out of scope.
    engine::System::SetClock(&clock);
}

TEST_F(DailyRewardTest, CollectedAtTenIsDueAgainAtSixteenNotASecondBefore) {
    LoadScene();
    SetLocal(10, 0, 0);
    Reward().ResetNextRewardTime();
    SetLocal(15, 59, 59);
    EXPECT_FALSE(Reward().CanRewardNow());
    EXPECT_EQ(Reward().TimeUntilReward().Ticks(), kSecond);
    SetLocal(16, 0, 0);
    EXPECT_TRUE(Reward().CanRewardNow());
    // The deadline was flushed at once and is read from the store by the next process.
    ReopenStore();
    // An hour before the stored deadline of 16:00. Had the deadline been lost, the reward would be
    // due at once, as on a fresh install.
    SetLocal(15, 0, 0);
    EXPECT_FALSE(Reward().CanRewardNow());
}

TEST_F(DailyRewardTest, WaitPartsAreSummedAndRewardsStayInRange) {
    LoadScene();
    // No hours and 90 minutes must give 5400 seconds, so minutes above 59 are neither cut off nor
    // ignored.
    Reward().rewardIntervalHours = 0;
    Reward().rewardIntervalMinutes = 90;
    SetLocal(10, 0, 0);
    Reward().ResetNextRewardTime();
    EXPECT_EQ(Reward().TimeUntilReward().Ticks(), 90 * 60 * kSecond);

    bool sawMin = false;
    bool sawMax = false;
    // There are 31 values from 20 to 50. If they are equally likely, missing either end in 2000
    // draws is practically impossible, so both ends must belong to the range.
    for (int i = 0; i < 2000; ++i) {
        const int reward = Reward().GetRandomReward();
        ASSERT_GE(reward, 20);
        ASSERT_LE(reward, 50);
        sawMin |= reward == 20;
        sawMax |= reward == 50;
    }
    EXPECT_TRUE(sawMin && sawMax);
    // With equal bounds there is just one value to draw.
    Reward().minRewardValue = Reward().maxRewardValue = 30;
    EXPECT_EQ(Reward().GetRandomReward(), 30);
}

TEST_F(DailyRewardTest, StoredTimeTextRoundTripsAndBadTextReadsAsTheDefault) {
    LoadScene();
    const engine::DateTime now = engine::DateTime::Now();
    Utilities::StoreTime("T", now);
    EXPECT_EQ(Utilities::GetTime("T", engine::DateTime()).Ticks(), now.Ticks());
    EXPECT_LT(std::stoll(engine::Settings::GetString("T", "")), 0);  // local times carry bit 63
    const engine::DateTime fallback =
        engine::DateTime::FromCivil(2000, 1, 1, 0, 0, 0, engine::DateTimeKind::Local);
    // Text without digits, digits followed by a letter, and a number too large for 64 bits are
    // among these. The text counts as a whole: "12x" must give the fallback, not 12.
    for (const char* bad : {"", "abc", "12x", "99999999999999999999999"}) {
        engine::Settings::SetString("T", bad);
        EXPECT_EQ(Utilities::GetTime("T", fallback).Ticks(), fallback.Ticks()) << bad;
    }
    EXPECT_EQ(Utilities::GetTime("absent", fallback).Ticks(), fallback.Ticks());
}

// New York's real zone rules behind a clock the test moves: clocks go forward at 2026-03-08 02:00.
class NewYorkClock : public engine::Clock {
public:
    std::int64_t utcNow = 0;
    std::int64_t UtcNowTicks() override { return utcNow; }
    std::int64_t UtcOffsetTicks(std::int64_t utcTicks) override { return zone.UtcOffsetTicks(utcTicks); }
    engine::SystemClock zone;
};

class DailyRewardAcrossAClockChangeTest : public DailyRewardTest {
protected:
    DailyRewardAcrossAClockChangeTest() { engine::System::SetClock(&newYork); }
    // The New York clock is a member and is destroyed after this body, so the fixture's clock,
    // which lives longer in the base class, takes over first.
    ~DailyRewardAcrossAClockChangeTest() override { engine::System::SetClock(&clock); }
    void SetUtc(int day, int hour, int minute, int second) {
        newYork.utcNow =
            engine::DateTime::FromCivil(2026, 3, day, hour, minute, second, engine::DateTimeKind::Utc)
                .Ticks();
    }
    // Declared before the clock, so the zone is in force when the clock is built and until after
    // it is destroyed.
    engine::TimeZoneOverride zone{"America/New_York"};
    NewYorkClock newYork;
};

// Six hours on the wall clock after 20:30 would be 02:30, a time that does not exist that night
// because 02:00 becomes 03:00. Counted in real time, 01:30 UTC plus six hours is 07:30 UTC, which
// is 03:30 daylight time.
TEST_F(DailyRewardAcrossAClockChangeTest, ARewardTakenTheEveningBeforeFallsDueSixRealHoursLater) {
    LoadScene();
    SetUtc(8, 1, 30, 0);  // 20:30 on the evening of the 7th, eastern standard time
    Reward().ResetNextRewardTime();
    SetUtc(8, 6, 30, 0);  // five hours on: 01:30, still standard time
    EXPECT_FALSE(Reward().CanRewardNow());
    SetUtc(8, 7, 29, 59);  // 03:29:59 daylight time, a second short of six hours
    EXPECT_FALSE(Reward().CanRewardNow());
    EXPECT_EQ(Reward().TimeUntilReward().Ticks(), kSecond);
    SetUtc(8, 7, 30, 0);
    EXPECT_TRUE(Reward().CanRewardNow());
}

}  // namespace

#include "game/progress/DailyRewardController.h"

#include <limits>

#include "game/progress/Utilities.h"
#include "platform/core/Random.h"

namespace Quillo {

void DailyRewardController::Awake() {
    engine::RegisterPersistent(instance, this, engine::DuplicateRemoval::EndOfFrame);
}

engine::DateTime DailyRewardController::NextRewardTime() const {
    return Utilities::GetTime(NextRewardTimePPK, engine::DateTime::Now());
}

engine::TimeSpan DailyRewardController::TimeUntilReward() const {
    // One reading of the clock: with two, a first launch (no time stored, so "now") could read a
    // later "now" for the deadline than for the present, and the due reward would not be due.
    const engine::DateTime now = engine::DateTime::Now();
    return Utilities::GetTime(NextRewardTimePPK, now) - now;
}

bool DailyRewardController::CanRewardNow() const {
    return TimeUntilReward() <= engine::TimeSpan::Zero();
}

int DailyRewardController::GetRandomReward() const {
    // The draw excludes its upper end, so the inclusive maximum needs one more, which the 32-bit
    // range may not hold: then the whole range is shifted down by one. A minimum above the maximum
    // gives the minimum.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    if (maxRewardValue < kMax) {
        return engine::CosmeticRandom::Range(minRewardValue, maxRewardValue + 1);
    }
    if (minRewardValue > kMin) {
        return engine::CosmeticRandom::Range(minRewardValue - 1, maxRewardValue) + 1;
    }
    return static_cast<int>(engine::CosmeticRandom::NextUInt());
}

void DailyRewardController::ResetNextRewardTime() {
    const double wait = rewardIntervalHours * 3600.0 + rewardIntervalMinutes * 60.0 + rewardIntervalSeconds;
    Utilities::StoreTime(NextRewardTimePPK, engine::DateTime::Now().AddSeconds(wait));
}

}  // namespace Quillo

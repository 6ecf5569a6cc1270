#include "game/progress/DailyRewardController.h"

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
    return NextRewardTime() - engine::DateTime::Now();
}

bool DailyRewardController::CanRewardNow() const {
    return TimeUntilReward() <= engine::TimeSpan::Zero();
}

int DailyRewardController::GetRandomReward() const {
    // A minimum above the maximum gives the minimum.
    return engine::Random::Range(minRewardValue, maxRewardValue + 1);
}

void DailyRewardController::ResetNextRewardTime() {
    const double wait = rewardIntervalHours * 3600.0 + rewardIntervalMinutes * 60.0 + rewardIntervalSeconds;
    Utilities::StoreTime(NextRewardTimePPK, engine::DateTime::Now().AddSeconds(wait));
}

}  // namespace Quillo

#pragma once

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

namespace Quillo {

/// When the next free coin reward falls due, and how much it is worth. The deadline is
/// stored, not counted down: every query compares it with the device's local time.
class DailyRewardController : public engine::ComponentOf<DailyRewardController> {
public:
    static constexpr const char* NextRewardTimePPK = "QUILLO_NEXT_DAILY_REWARD_TIME";

    /// The main screen neither shows nor updates its daily reward button.
    bool disable = false;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    /// Coins, both ends included.
    int minRewardValue = 20;
    int maxRewardValue = 50;

    static DailyRewardController* Instance() { return instance.Get(); }

    engine::DateTime NextRewardTime() const;
    engine::TimeSpan TimeUntilReward() const;
    bool CanRewardNow() const;
    int GetRandomReward() const;
    void ResetNextRewardTime();

    void Awake() override;

private:
    static inline engine::InstanceSlot<DailyRewardController> instance;
};

}  // namespace Quillo

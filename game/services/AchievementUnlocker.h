#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// One achievement and the score that unlocks it.
struct ScoreAchievement {
    /// The achievement's name in the game services; empty unlocks nothing.
    std::string achievementName;
    int scoreToUnlock = 0;
};

/// Asks the game services to unlock an achievement when the run's score reaches its score exactly.
class AchievementUnlocker : public engine::ComponentOf<AchievementUnlocker> {
public:
    /// Turns unlocking off.
    bool disable = false;
    /// Looked through in order; the first entry with the score wins.
    std::vector<ScoreAchievement> achievements;

    static AchievementUnlocker* Instance() { return instance.Get(); }

    void Awake() override { engine::RegisterPersistent(instance, this); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnScoreUpdated(int score);

    static inline engine::InstanceSlot<AchievementUnlocker> instance;
};

}  // namespace Quillo

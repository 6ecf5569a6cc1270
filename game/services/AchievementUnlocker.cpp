/*
 * Listens for score changes while enabled and walks the achievement list in order, asking the game
 * services to unlock the entry whose score matches.
 */
#include "game/services/AchievementUnlocker.h"

#include "game/progress/ScoreManager.h"
#include "platform/services/GameServices.h"

namespace Quillo {

void AchievementUnlocker::OnEnable() {
    ScoreManager::ScoreUpdated.Add(this, &AchievementUnlocker::OnScoreUpdated);
}

void AchievementUnlocker::OnDisable() {
    ScoreManager::ScoreUpdated.Remove(this, &AchievementUnlocker::OnScoreUpdated);
}

void AchievementUnlocker::OnScoreUpdated(int score) {
    if (disable) {
        return;
    }
    for (const ScoreAchievement& achievement : achievements) {
        // The match is exact: with entries at 10 and 20, a score of 10 picks the first and 11
        // picks none.
        if (achievement.scoreToUnlock != score) {
            continue;
        }
        // Only the first entry with the score counts, even when it names nothing.
        if (!achievement.achievementName.empty()) {
            engine::GameServices::Current().UnlockAchievement(achievement.achievementName);
        }
        return;
    }
}

}  // namespace Quillo

/*
 * Sends scores to the leaderboard on two paths. A change to GameOver reports the run's score
 * directly. A successful login loads the player's entry, and the answer is compared with the local
 * best to decide which side is updated.
 */
#include "game/services/ScoreReporter.h"

#include "game/flow/GameManager.h"
#include "game/progress/ScoreManager.h"
#include "platform/services/GameServices.h"

namespace Quillo {

void ScoreReporter::OnEnable() {
    GameManager::GameStateChanged.Add(this, &ScoreReporter::OnGameStateChanged);
    engine::GameServices::UserLoginSucceeded.Add(this, &ScoreReporter::OnUserAuthenticated);
}

void ScoreReporter::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &ScoreReporter::OnGameStateChanged);
    engine::GameServices::UserLoginSucceeded.Remove(this, &ScoreReporter::OnUserAuthenticated);
}

void ScoreReporter::ReportScore(int score, const std::string& ldbName) {
    engine::GameServices::Current().ReportScore(static_cast<std::int64_t>(score), ldbName);
}

void ScoreReporter::OnGameStateChanged(GameState newState, GameState) {
    if (newState != GameState::GameOver || disable) {
        return;
    }
    if (ScoreManager* score = ScoreManager::Instance()) {
        ReportScore(score->Score(), leaderboardName);
    }
}

void ScoreReporter::OnUserAuthenticated() {
    if (disable) {
        return;
    }
    // The answer comes in a later frame; by then this instance may be gone.
    engine::Ref<ScoreReporter> self(this);
    engine::GameServices::Current().LoadLocalUserScore(
        leaderboardName, [self](const std::string& ldbName, std::optional<std::int64_t> entry) {
            if (self) {
                self->OnLeaderboardScoreLoaded(ldbName, entry);
            }
        });
}

void ScoreReporter::OnLeaderboardScoreLoaded(const std::string&, std::optional<std::int64_t> entry) {
    ScoreManager* score = ScoreManager::Instance();
    // Without an entry there is nothing to compare, so neither side changes.
    if (!entry || score == nullptr) {
        return;
    }
    // Local scores are 32 bits wide, so only the entry's low 32 bits are kept: 4294967301 becomes
    // 5.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*entry));
    // With a local best of 120, an entry of 90 gets 120 reported, an entry of 150 raises the local
    // best to 150, and an entry of 120 does nothing.
    if (score->HighScore() > value) {
        ReportScore(score->HighScore(), leaderboardName);
    } else if (score->HighScore() < value) {
        score->UpdateHighScore(value);
    }
}

}  // namespace Quillo

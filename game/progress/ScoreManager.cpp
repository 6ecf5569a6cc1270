/*
 * Adds up points, stores a new best as soon as an addition passes the old one, and raises
 * ScoreUpdated before that test, so HighscoreUpdated follows it.
 */
#include "game/progress/ScoreManager.h"

#include "game/progress/Saturating.h"
#include "platform/store/Settings.h"

namespace Quillo {

void ScoreManager::Awake() {
    engine::RegisterPersistent(instance, this);
}

void ScoreManager::Start() {
    Reset();
}

void ScoreManager::Reset() {
    score_ = 0;
    highScore_ = engine::Settings::GetInt(HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

void ScoreManager::ReloadHighScore() {
    highScore_ = engine::Settings::GetInt(HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

// With a best of 10, going from 9 to 12 stores 12 and sets the flag; adding 0 next clears it, as
// 12 is not above 12.
void ScoreManager::AddScore(int amount) {
    score_ = SaturatingAdd(score_, amount);
    ScoreUpdated.Raise(score_);
    if (score_ > highScore_) {
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    if (highScore_ >= newHighScore) {
        return;
    }
    highScore_ = newHighScore;
    engine::Settings::SetInt(HIGHSCORE, highScore_);
    HighscoreUpdated.Raise(highScore_);
}

}  // namespace Quillo

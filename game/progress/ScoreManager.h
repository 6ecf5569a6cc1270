#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// The run's score and the device's best score, which it stores under "HIGHSCORE".
class ScoreManager : public engine::ComponentOf<ScoreManager> {
public:
    static constexpr const char* HIGHSCORE = "HIGHSCORE";

    static ScoreManager* Instance() { return instance.Get(); }
    static inline engine::Event<int> ScoreUpdated{true};
    static inline engine::Event<int> HighscoreUpdated{true};

    int Score() const { return score_; }
    int HighScore() const { return highScore_; }
    /// The latest addition took the score above the best that stood before it.
    bool HasNewHighScore() const { return hasNewHighScore_; }

    void Reset();
    /// Reads the best from the store again (the run's score stays); no new best stands.
    void ReloadHighScore();
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);

    void Awake() override;
    void Start() override;

private:
    static inline engine::InstanceSlot<ScoreManager> instance;
    int score_ = 0;
    int highScore_ = 0;
    bool hasNewHighScore_ = false;
};

}  // namespace Quillo

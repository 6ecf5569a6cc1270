#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

namespace Quillo {

/// Reports each finished run's score to a leaderboard, and at every sign-in brings the device's best
/// and the player's leaderboard entry level, whichever way is needed.
class ScoreReporter : public engine::ComponentOf<ScoreReporter> {
public:
    /// Turns all reporting and reconciling off.
    bool disable = false;
    /// The leaderboard's name in the game services.
    std::string leaderboardName = "Score";

    static ScoreReporter* Instance() { return instance.Get(); }

    /// Reports `score`, widened to 64 bits, to `ldbName`; fire and forget.
    void ReportScore(int score, const std::string& ldbName);
    /// The answer to the score load at sign-in: the player's entry, or none.
    void OnLeaderboardScoreLoaded(const std::string& ldbName, std::optional<std::int64_t> entry);

    void Awake() override { engine::RegisterPersistent(instance, this); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(GameState newState, GameState oldState);
    void OnUserAuthenticated();

    static inline engine::InstanceSlot<ScoreReporter> instance;
};

}  // namespace Quillo

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/flow/GameState.h"
#include "game/replay/Replay.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

/// Keeps the replay of the run being played (its seed, the tick of every tap that took effect) and,
/// at the run's game over, hands it over with its result, once per run.
class RunRecorder : public engine::ComponentOf<RunRecorder> {
public:
    /// The finished run's replay, its claimed result filled; raised once at each run's game over.
    static inline engine::Event<const Replay&> RunRecorded{true};

    /// The character the player wears (recorded with the replay, so a watcher sees the same one).
    std::function<int()> characterOf;

    /// The replay of the run playing now, or of the last one once it has ended.
    const Replay& Current() const { return replay_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(GameState state, GameState old);
    void OnTapTaken(std::uint32_t tick);
    void OnCoin();

    Replay replay_;
    bool recording_ = false;
};

#pragma once

#include <iosfwd>
#include <optional>

#include "game/flow/GameState.h"
#include "game/replay/Replay.h"
#include "platform/core/RuntimeSystem.h"

namespace engine {
class Runtime;
}

/// Plays a replay in the game as the run happened: its seed, its taps at their ticks (the watcher's
/// own taps skip to the end instead), a REPLAY badge over the run, then the game-over screen. Started
/// again by the restart button. Headless, it prints the run's JSON report once it has ended and quits.
class ReplayWatch final : public engine::RuntimeSystem {
public:
    ReplayWatch(engine::Runtime& runtime, const Replay& replay, bool headless, std::ostream& out);
    ~ReplayWatch();
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;

    /// At the end of a frame: starts the replay on the start screen.
    void EndOfFrame(engine::Runtime& runtime) override;
    /// The first showing ended as the replay claims (true before it has ended).
    bool EndedAsClaimed() const { return !watched_ || *watched_ == replay_.claimed; }

private:
    void Arm();
    void OnGameStateChanged(GameState state, GameState old);
    void OnRunRecorded(const Replay& replay);
    void OnTap();
    void ShowBadge(bool shown);

    engine::Runtime& runtime_;
    Replay replay_;
    bool headless_;
    std::ostream& out_;
    bool started_ = false;
    std::optional<ReplayResult> watched_;
};

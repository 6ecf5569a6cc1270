#pragma once

#include <memory>
#include <string>

#include "game/flow/GameState.h"
#include "game/replay/Replay.h"
#include "platform/core/RuntimeSystem.h"

class GameManager;

struct ChallengeTarget;

namespace engine {
class GameServices;
class Runtime;
class SettingsStore;
}  // namespace engine

/// Watches a run in the middle of a session (a kept one, or one from the board): the scene starts
/// again on the replay's seed with its taps at their ticks and the REPLAY badge, a tap skips to the
/// end, and its game-over screen follows. While it plays, the game writes to a copy of the progress
/// in memory and reports to no game services, and the run is not kept; at its end the progress, the
/// services, the next run's seed and a challenge waiting to be played are the player's again, so the
/// next run plays as it would have without the watching.
class SessionWatch final : public engine::RuntimeSystem {
public:
    explicit SessionWatch(engine::Runtime& runtime);
    ~SessionWatch() override;
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    /// Starts watching the replay `code`; false with the reason when it is no replay this game can
    /// play, or a run is being watched already.
    bool Watch(const std::string& code, std::string& reason);
    /// Watches `code`, or says on screen why it cannot.
    void WatchOrSayWhy(const std::string& code);
    /// A replay is being watched (from the press until its run has ended).
    bool Watching() const { return watching_; }

    /// At the end of a frame: gives the progress back once the watched run has ended.
    void EndOfFrame(engine::Runtime& runtime) override;

    struct Held;

private:
    void OnGameStateChanged(GameState state, GameState old);
    void OnTap();
    void ShowBadge(bool shown);
    void End();

    engine::Runtime& runtime_;
    bool watching_ = false;
    bool ended_ = false;
    std::unique_ptr<engine::SettingsStore> copy_;
    engine::SettingsStore* progress_ = nullptr;
    engine::GameServices* services_ = nullptr;
    std::unique_ptr<engine::GameServices> quiet_;
    std::shared_ptr<Held> held_;
    std::uint64_t nextSeed_ = 0;
    std::unique_ptr<ChallengeTarget> challenge_;
};

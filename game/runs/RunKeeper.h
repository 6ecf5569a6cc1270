#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/flow/GameState.h"
#include "game/runs/RunKind.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StaticState.h"

namespace engine {
class ReplayArchive;
}  // namespace engine
struct Replay;

/// One finished run of the player's own, as it is kept.
struct KeptRun {
    /// The replay's text form.
    std::string code;
    int score = 0;
    std::uint64_t seed = 0;
    RunKind kind = RunKind::Free;
};

/// Keeps the replay of every run the player plays (never of one watched): in the store's replay archive,
/// as the last run, and, for a daily run, today's best; a watched run is only held until the next run. The
/// kind of the next run (daily, a challenge) is set before it starts and holds for that run only. A
/// persistent single instance.
class RunKeeper : public engine::ComponentOf<RunKeeper> {
public:
    static RunKeeper* Instance() { return instance.Get(); }
    /// Raised once for each run kept, after it is stored (the app writes --replay-out from it).
    static inline engine::Event<const KeptRun&> RunKept;
    /// Where kept runs are stored (not owned); null keeps them for this launch only.
    static void UseArchive(engine::ReplayArchive* archive) { archive_ = archive; }
    static engine::ReplayArchive* Archive() { return archive_; }

    /// The next run started plays this kind of course (its seed is set by whoever sets the kind).
    static void SetNextRunKind(RunKind kind) { nextKind_ = kind; }
    /// The kind of the run being played or just ended.
    RunKind CurrentRunKind() const { return currentKind_; }
    /// The next run started is a replay being watched: it is not kept, and it takes no kind of its own.
    static void SetNextRunWatched() { nextWatched_ = true; }
    /// The run being played or just ended is a replay being watched.
    bool CurrentRunWatched() const { return currentWatched_; }
    /// Keeps a finished run of the player's own.
    void Keep(const KeptRun& run);
    /// Which kept run to watch.
    enum class Pick { Last, Best };
    /// Plays a kept run's replay where the game is shown (without it nothing happens); the app sets it.
    static void UseWatcher(std::function<void(const std::string& code)> watch) {
        watcher_ = std::move(watch);
    }
    /// A run of that pick is kept and can be watched.
    bool CanWatch(Pick pick) const;
    /// Watches the last run kept, or the best one kept (in the archive, else in this launch).
    void Watch(Pick pick);
    /// The code of the run `pick` names, or empty when none is kept.
    std::string CodeOf(Pick pick) const;

    /// The latest run kept in this launch.
    const std::optional<KeptRun>& Last() const { return last_; }
    /// The run being played or just ended: the replay being watched, else the latest run kept (the one
    /// a game-over screen shares).
    const std::optional<KeptRun>& Shown() const { return currentWatched_ ? watched_ : last_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void OnRunRecorded(const Replay& replay);

    static inline engine::InstanceSlot<RunKeeper> instance;
    static inline engine::Static<engine::ReplayArchive*> archive_{nullptr};
    static inline engine::Static<std::function<void(const std::string&)>> watcher_{nullptr};
    static inline engine::Static<RunKind> nextKind_{RunKind::Free};
    static inline engine::Static<bool> nextWatched_{false};
    RunKind currentKind_ = RunKind::Free;
    bool currentWatched_ = false;
    std::optional<KeptRun> last_;
    std::optional<KeptRun> watched_;
    std::optional<KeptRun> best_;
};

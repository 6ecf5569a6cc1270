#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/online/RunOutbox.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/GameServices.h"

namespace engine {

/// Game services on a blockhop-server (docs/api.md). A worker thread registers the device on first use
/// (the credential in the data folder, owner-only), signs in, and sends the outbox's runs oldest first;
/// a run leaves the outbox only on a definitive answer (stored, already there, or refused as invalid),
/// while no answer, 5xx and 429 are tried again with a growing wait. Every report and unlock also goes
/// to `local` (the stand-in), whose records the panels show offline.
class ServerGameServices : public GameServices {
public:
    struct Options {
        /// The server's origin, checked by CheckServerUrl.
        std::string url;
        /// Where the credential and the outbox are kept.
        std::string dataDir;
        /// The name a new device registers with; empty: "Player" and four random digits.
        std::string playerName;
        /// The first wait after a failed call, doubled up to `maxRetryMs`.
        long firstRetryMs = 500;
        long maxRetryMs = 60000;
        long callTimeoutMs = 15000;
    };

    /// Null with the reason when the URL is refused or the outbox cannot be opened.
    static std::unique_ptr<ServerGameServices> Open(Options options, DesktopGameServices& local,
                                                    std::string& reason);
    ~ServerGameServices() override;

    bool IsInitialized() const override;
    void Init() override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    /// Sends the replay `ReplayForScore` gives for `score` (the device's best, at a reconcile); a run
    /// just played is already queued by QueueRun.
    void ReportScore(std::int64_t score, const std::string& leaderboardName) override;
    void LoadLocalUserScore(
        const std::string& leaderboardName,
        std::function<void(const std::string& leaderboardName, std::optional<std::int64_t> score)> callback)
        override;
    void UnlockAchievement(const std::string& achievementName) override;

    /// Queues a finished run's replay code for the server, unless it was queued before; it is on disk
    /// when this returns.
    void QueueRun(const std::string& code);
    /// The stored replay of a run with this score, if the game keeps one.
    void SetReplayForScore(std::function<std::optional<std::string>(std::int64_t score)> source) {
        replayForScore_ = std::move(source);
    }

    /// The leaderboard the game reports to, on the server.
    static constexpr const char* kBoard = "leaderboard_score";
    /// The credential's file in the data folder.
    static constexpr const char* kCredentialFile = "online-credential.json";
    static constexpr const char* kOutboxFile = "online-outbox.db";

    /// The signed-in player's id, empty before the first registration.
    std::string PlayerId() const;
    std::int64_t PendingRuns() { return outbox_->Count(); }
    /// Waits up to `timeoutMs` for the outbox to empty; true when it did (for tests and the exit).
    bool WaitUntilDelivered(long timeoutMs);
    /// Waits up to `timeoutMs` until no call is under way (signed in and idle, or waiting to try again):
    /// the exit lets a sign-in or a send in flight end rather than cut it off.
    bool WaitUntilIdle(long timeoutMs);

private:
    ServerGameServices(Options options, DesktopGameServices& local, std::unique_ptr<RunOutbox> outbox);
    void Work();
    bool SignIn(std::unique_lock<std::mutex>& lock);
    bool Register(std::unique_lock<std::mutex>& lock);
    /// Sends the oldest run; false when the server must be tried again later.
    bool SendOldest(std::unique_lock<std::mutex>& lock);
    void Backoff(std::unique_lock<std::mutex>& lock, long retryAfterSeconds);
    /// Reads the board of `span` ("day", "week", "all") and shows it, or the local records offline.
    void ShowBoard(const std::string& span);
    /// Waits on `wake_` until `ready` or `deadline`, marked as waiting.
    template <typename Ready>
    void Await(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
               Ready ready);
    bool LoadCredential();
    bool StoreCredential(const std::string& player, const std::string& secret);

    Options options_;
    DesktopGameServices& local_;
    std::unique_ptr<RunOutbox> outbox_;
    std::function<std::optional<std::string>(std::int64_t)> replayForScore_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable delivered_;
    std::atomic<bool> stop_{false};
    bool queued_ = false;
    /// The worker waits (idle or before trying again) rather than calls.
    bool waiting_ = false;
    /// Reads for the main thread, done on the worker once signed in.
    std::deque<std::function<void()>> reads_;
    bool started_ = false;
    bool signedIn_ = false;
    bool loginAnnounced_ = false;
    std::string player_;
    std::string secret_;
    std::string token_;
    long retryMs_ = 0;
    std::thread worker_;
};

}  // namespace engine

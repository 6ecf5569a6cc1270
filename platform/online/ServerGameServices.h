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
#include <vector>

#include "platform/online/RunOutbox.h"
#include "platform/online/ServiceHttp.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/GameServices.h"

namespace engine {

/// Game services on a blockhop-server (docs/api.md). The client registers the device on first use (the
/// credential in the data folder, owner-only; the page's folder is kept in IndexedDB), signs in, and
/// sends the outbox's runs oldest first; a run leaves the outbox only on a definitive answer (stored,
/// already there, or refused as invalid), while no answer, 5xx and 429 are tried again with a growing
/// wait. One call is under way at a time: a worker thread makes them where there are threads, the
/// frames start and collect them where there are none (the page, whose calls are the browser's fetch).
/// Every report and unlock also goes to `local` (the stand-in), whose records the panels show offline.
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
        /// Whether `url` hosts the services at all (nullopt while that is not known yet); none: it does.
        /// Without them the client stays offline and the panels show the device's own records.
        std::function<std::optional<bool>()> servicesHere;
        /// Answers the record of a player registered in this session, who has no run on the board yet,
        /// without asking (the page's console notes every 404 it is told).
        bool skipKnownEmptyReads = false;
    };

    /// Null with the reason when the URL is refused or the outbox cannot be opened.
    static std::unique_ptr<ServerGameServices> Open(Options options, DesktopGameServices& local,
                                                    std::string& reason);
    ~ServerGameServices() override;

    bool IsInitialized() const override;
    /// Also while the server cannot be reached: the panels then show the device's own records.
    bool CanShowRecords() const override;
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
    std::string PlayerName() const override;
    /// Asks the server for the new name (once signed in); the credential keeps the name it took.
    void RenamePlayer(const std::string& name, std::function<void(const std::string& error)> done) override;

    /// Queues a finished run's replay code for the server, unless it was queued before; it is on disk
    /// when this returns.
    void QueueRun(const std::string& code);
    /// Plays a run's replay code where the game is shown: a press on a board's entry fetches its run
    /// and hands the code here. Without one the entries cannot be pressed.
    void SetRunWatcher(std::function<void(const std::string& code)> watch) { watchRun_ = std::move(watch); }
    /// Fetches the run `run` from the server and watches it, or says on screen why it cannot.
    void WatchRun(const std::string& run);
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

    struct BoardEntry;

private:
    /// One request to the server and what its answer does (run with `mutex_` held).
    struct Call {
        Call(std::string how, std::string where, bool signed_ = false, std::string type = {},
             std::string content = {})
            : method(std::move(how)),
              path(std::move(where)),
              withToken(signed_),
              contentType(std::move(type)),
              body(std::move(content)) {}

        std::string method;
        std::string path;
        bool withToken = false;
        std::string contentType;
        std::string body;
        std::function<void(const ServiceAnswer&)> answered;
    };
    using Clock = std::chrono::steady_clock;

    ServerGameServices(Options options, DesktopGameServices& local, std::unique_ptr<RunOutbox> outbox);
    /// The next request to make, with `mutex_` held; none while waiting (`notBefore_`) or idle.
    std::optional<Call> NextCall(Clock::time_point now);
    /// The worker thread's loop: makes each call and waits between them.
    void Work();
    /// One frame's turn where there are no threads: collects the answer under way or starts the next
    /// call. False until the client is gone.
    bool FrameTurn();
    Call SignInCall();
    Call RegisterCall();
    Call SendCall(RunOutbox::Item item);
    /// Waits longer after each failure, at least `retryAfterSeconds` when the server asked for it.
    void Backoff(long retryAfterSeconds);
    /// The page copies its data folder to lasting storage after a write (main thread, no threads).
    void Kept();
    /// Reads the board of `span` ("day", "week", "all") and shows it, or the local records offline.
    void ShowBoard(const std::string& span);
    /// Shows a board read on the main thread (the device's own records when `offline`).
    void PostBoard(const std::string& span, std::vector<BoardEntry> entries, long long total, bool offline);
    /// Waits on `wake_` until `ready` or `deadline`, marked as waiting.
    template <typename Ready>
    void Await(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, Ready ready);
    bool LoadCredential();
    bool StoreCredential(const std::string& player, const std::string& secret, const std::string& name);

    Options options_;
    DesktopGameServices& local_;
    std::unique_ptr<RunOutbox> outbox_;
    std::function<std::optional<std::string>(std::int64_t)> replayForScore_;
    std::function<void(const std::string&)> watchRun_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable delivered_;
    std::atomic<bool> stop_{false};
    bool queued_ = false;
    /// The last look found nothing to send and nothing to read.
    bool idle_ = false;
    /// The worker waits (idle or before trying again) rather than calls.
    bool waiting_ = false;
    /// Reads for the main thread, done on the worker once signed in.
    std::deque<Call> reads_;
    bool started_ = false;
    bool signedIn_ = false;
    /// The last sign-in found no server to answer it (or the address hosts no services).
    bool offline_ = false;
    bool loginAnnounced_ = false;
    std::string player_;
    std::string secret_;
    /// The player's shown name, as registered or last changed.
    std::string name_;
    std::string token_;
    long retryMs_ = 0;
    /// No call before this (a wait after a failure).
    Clock::time_point notBefore_{};
    /// Whether the address hosts the services, once known.
    std::optional<bool> servicesHere_;
    /// Registered in this session with no run taken yet: the record is known to be empty.
    bool fresh_ = false;
    std::thread worker_;
    /// The call under way in the frames' turns, and whether this client still exists for them.
    int callInFlight_ = 0;
    std::optional<Call> inFlight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

/*
 * Keeps the player signed in to the services server, reads boards and achievements from it and
 * sends it finished runs. Public methods put a Call into `reads_` or a run into the outbox;
 * NextCall picks what goes out: sign-in first, then reads, then the oldest run. One call is under
 * way at a time, on the worker thread (Work) or, without threads, across frames (FrameTurn). A
 * Call's `answered` runs with `mutex_` held, so it must not call a method that locks it; what it
 * has for the screen or a caller goes through MainThreadQueue.
 */
#include "platform/online/ServerGameServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/online/ServerUrl.h"
#include "platform/online/ServiceHttp.h"
#include "platform/services/Alerts.h"
#include "platform/services/RecordsPanel.h"
#include "platform/store/StoreCommits.h"
#include "platform/system/Threads.h"
#include "platform/tasks/FrameSlices.h"
#include "platform/tasks/MainThreadQueue.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Parses without exceptions: broken text gives a discarded value. Valid JSON that is no object,
// such as a list, is turned down too, so callers can look up keys at once.
std::optional<Json> ParseJson(const std::string& text) {
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

// A missing field and one of another type both give an empty string, so callers need to test for
// empty alone.
std::string StringField(const Json& json, const char* name) {
    auto it = json.find(name);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// A run the server will never take as it is: stored or already there, or refused for what it holds.
bool IsDefinitive(long status) {
    // Any other status leaves the run waiting: 0 (no answer), 401 or 503 says nothing about the
    // run itself.
    return status == 200 || status == 201 || status == 400 || status == 413 || status == 415 || status == 422;
}

}  // namespace

// One row of a board as the server sent it. EntriesOf lets a row through only with a whole-number
// rank and score; the texts may be empty, and an empty `run` means there is nothing to watch.
struct ServerGameServices::BoardEntry {
    long long rank = 0;
    std::string player;
    std::string name;
    long long score = 0;
    std::string run;
};

std::unique_ptr<ServerGameServices> ServerGameServices::Open(Options options, DesktopGameServices& local,
                                                             std::string& reason) {
    std::string base;
    if (!CheckServerUrl(options.url, base, reason)) {
        return nullptr;
    }
    // The checked form is used from here on, both in request addresses and as "server" in the
    // credential file, where LoadCredential compares it letter for letter.
    options.url = base;
    std::string outboxReason;
    std::unique_ptr<RunOutbox> outbox = RunOutbox::Open(options.dataDir + "/" + kOutboxFile, outboxReason);
    if (!outbox) {
        reason = "the outbox of runs to send could not be opened: " + outboxReason;
        return nullptr;
    }
    return std::unique_ptr<ServerGameServices>(
        new ServerGameServices(std::move(options), local, std::move(outbox)));
}

// `local` is kept as a reference and not owned, so it must outlive this object.
ServerGameServices::ServerGameServices(Options options, DesktopGameServices& local,
                                       std::unique_ptr<RunOutbox> outbox)
    : options_(std::move(options)), local_(local), outbox_(std::move(outbox)) {}

ServerGameServices::~ServerGameServices() {
    {
        // `stop_` changes under the lock, so a worker that has just tested it and is about to wait
        // cannot miss the wake-up below.
        std::lock_guard lock(mutex_);
        stop_ = true;
        *alive_ = false;
        // Set only when the calls are driven by frames; the worker's own call gets `stop_`
        // instead.
        if (inFlight_) {
            CancelServiceCall(callInFlight_);
        }
    }
    wake_.notify_all();
    // Joined after the lock is released: the worker has to take `mutex_` again after its call
    // before it can see `stop_` and leave.
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool ServerGameServices::IsInitialized() const {
    std::lock_guard lock(mutex_);
    // Both are needed: the token arrives earlier than the main thread's turn to announce it, and
    // callers should not see a login before UserLoginSucceeded is about to be raised.
    return signedIn_ && loginAnnounced_;
}

bool ServerGameServices::CanShowRecords() const {
    std::lock_guard lock(mutex_);
    return (signedIn_ && loginAnnounced_) || offline_;
}

void ServerGameServices::Init() {
    local_.SignInBeneath();
    MainThreadQueue::EnsureDrained();
    std::lock_guard lock(mutex_);
    // A repeated Init must not start a second worker or a second frame slice.
    if (started_) {
        return;
    }
    started_ = true;
    if (HasThreads()) {
        worker_ = std::thread([this] { Work(); });
        return;
    }
    // The slice holds its own share of `alive_` and tests it before touching `this`, as it can run
    // once more after the destructor. True ends the slice; FrameTurn returns false each time, so
    // polling goes on.
    FrameSlices::Start([this, alive = alive_] { return !*alive || FrameTurn(); });
}

void ServerGameServices::ShowLeaderboardUI() {
    ShowBoard("day");
}

namespace {

using BoardEntry = ServerGameServices::BoardEntry;

std::vector<BoardEntry> EntriesOf(const ServiceAnswer& answer, long long& total) {
    std::vector<BoardEntry> entries;
    std::optional<Json> json = answer.status == 200 ? ParseJson(answer.body) : std::nullopt;
    // Looking up a missing key in this non-const object adds it as null, so an answer without
    // "entries" fails the array test and gives an empty list.
    if (!json || !(*json)["entries"].is_array()) {
        return entries;
    }
    if ((*json)["total"].is_number_integer()) {
        total = (*json)["total"].get<long long>();
    }
    for (const Json& entry : (*json)["entries"]) {
        // value() gives null for a missing key but needs an object, hence the order of the tests.
        // A row without whole numbers is left out, and the others are still shown.
        if (entry.is_object() && entry.value("rank", Json()).is_number_integer() &&
            entry.value("score", Json()).is_number_integer()) {
            entries.push_back(BoardEntry{entry["rank"].get<long long>(), StringField(entry, "player"),
                                         StringField(entry, "name"), entry["score"].get<long long>(),
                                         StringField(entry, "run")});
        }
    }
    return entries;
}

// A server's id, as it goes into a path: letters, digits, '-' and '_' only.
bool IsPlainId(const std::string& id) {
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

constexpr const char* kOfflineBoard = "You are offline: these are this device's scores";
constexpr const char* kOfflineAchievements = "You are offline: these are this device's achievements";

const char* SpanTitle(const std::string& span) {
    return span == "day" ? "Today" : span == "week" ? "This week" : "All time";
}

}  // namespace

void ServerGameServices::ShowBoard(const std::string& span) {
    std::lock_guard lock(mutex_);
    if (!signedIn_) {
        local_.ShowLocalLeaderboard(kOfflineBoard);
        return;
    }
    const std::string board = std::string("/v1/leaderboards/") + kBoard;
    const std::string me = player_;
    Call top{"GET", board + "?span=" + span + "&limit=10"};
    top.answered = [this, span, board, me](const ServiceAnswer& answer) {
        auto total = std::make_shared<long long>(0);
        // Shared, because the answer to the second call arrives later and completes this same
        // list.
        auto entries = std::make_shared<std::vector<BoardEntry>>(EntriesOf(answer, *total));
        if (answer.status != 200) {
            PostBoard(span, {}, 0, true);
            return;
        }
        // The player's own row and its neighbours, unless the top ten shows them already.
        for (const BoardEntry& entry : *entries) {
            if (entry.player == me) {
                PostBoard(span, std::move(*entries), *total, false);
                return;
            }
        }
        // The player is not among the top rows, so a second read asks for the rows around them;
        // the board is shown when that one is answered.
        Call around{"GET", board + "/around/" + me + "?span=" + span + "&radius=2"};
        around.answered = [this, span, entries, total](const ServiceAnswer& near) {
            long long aroundTotal = 0;
            for (BoardEntry& entry : EntriesOf(near, aroundTotal)) {
                // Only ranks beyond the last one listed are added, so an overlap is not shown
                // twice: with 1 to 10 listed and 9 to 13 arriving, 11 to 13 are added. If this
                // read failed, nothing is added and the top rows are shown alone.
                if (entry.rank > (entries->empty() ? 0 : entries->back().rank)) {
                    entries->push_back(std::move(entry));
                }
            }
            PostBoard(span, std::move(*entries), *total, false);
        };
        // Goes to the front, so that the half-finished board is completed before other waiting
        // reads.
        reads_.push_front(std::move(around));
    };
    reads_.push_back(std::move(top));
    wake_.notify_all();
}

void ServerGameServices::PostBoard(const std::string& span, std::vector<BoardEntry> entries, long long total,
                                   bool offline) {
    // `player_` is copied here, while the `answered` function calling this holds the lock; the
    // posted function runs later without it.
    MainThreadQueue::Post([this, span, entries = std::move(entries), total, offline, me = player_] {
        if (offline) {
            local_.ShowLocalLeaderboard(kOfflineBoard);
            return;
        }
        std::vector<RecordsPanel::Row> rows;
        long long shownRank = 0;
        for (const BoardEntry& entry : entries) {
            // Marks a jump in the ranks: after 10, 11 follows directly, while 48 gets a "..." row
            // before it. 0 means no row yet, so the first row has none.
            if (shownRank != 0 && entry.rank > shownRank + 1) {
                rows.push_back(RecordsPanel::Row{"", "...", "", "", false, nullptr});
            }
            shownRank = entry.rank;
            const bool mine = entry.player == me;
            std::function<void()> watch;
            // A row can be watched only if someone handles replays and its run id can go into a
            // path.
            if (watchRun_ && IsPlainId(entry.run)) {
                watch = [this, run = entry.run] { WatchRun(run); };
            }
            rows.push_back(RecordsPanel::Row{mine ? "\uf005" : "\uf091", entry.name,
                                             "#" + std::to_string(entry.rank) + (mine ? "  You" : ""),
                                             std::to_string(entry.score), mine, std::move(watch)});
        }
        std::vector<RecordsPanel::Action> tabs;
        // Choosing a tab asks the server again for that span; the span on show is marked with a
        // bullet.
        for (const char* other : {"day", "week", "all"}) {
            const std::string name = other;
            tabs.push_back(RecordsPanel::Action{
                name == span ? std::string("\u2022 ") + SpanTitle(name) : SpanTitle(name),
                [this, name] { ShowBoard(name); }});
        }
        const std::string players = std::to_string(total) + (total == 1 ? " player" : " players");
        local_.ShowLeaderboardRows(std::string(SpanTitle(span)) + " - " + players, rows, std::move(tabs));
    });
}

void ServerGameServices::WatchRun(const std::string& run) {
    // The id becomes part of the path, where a '/' or '?' in it would ask for something else.
    if (!IsPlainId(run)) {
        Alerts::Current().ShowOneButtonAlert("Replay",
                                             "This run cannot be watched: it is no run of the server.", "OK");
        return;
    }
    std::lock_guard lock(mutex_);
    Call read{"GET", "/v1/runs/" + run};
    read.answered = [this](const ServiceAnswer& answer) {
        std::optional<Json> json = answer.status == 200 ? ParseJson(answer.body) : std::nullopt;
        const std::string code = json ? StringField(*json, "replay") : std::string();
        const std::string why = answer.status == 0     ? "the server did not answer"
                                : answer.status == 404 ? "the server no longer has it"
                                                       : "the server's answer holds no replay";
        MainThreadQueue::Post([this, code, why] {
            if (code.empty()) {
                // An empty code stands for every kind of failure, and `why` was chosen from the
                // status for just this message.
                Alerts::Current().ShowOneButtonAlert("Replay", "This run cannot be watched: " + why + ".",
                                                     "OK");
            } else if (watchRun_) {
                watchRun_(code);
            }
        });
    };
    reads_.push_back(std::move(read));
    wake_.notify_all();
}

// What the server granted from the runs it verified; offline, what this device unlocked.
void ServerGameServices::ShowAchievementsUI() {
    std::lock_guard lock(mutex_);
    // The player's id goes into the path below, so it has to pass the same test as a run's id.
    if (!signedIn_ || !IsPlainId(player_)) {
        local_.ShowAchievements(local_.Records().Unlocks(), kOfflineAchievements);
        return;
    }
    Call read{"GET", "/v1/players/" + player_ + "/achievements"};
    read.answered = [this](const ServiceAnswer& answer) {
        std::optional<Json> json = answer.status == 200 ? ParseJson(answer.body) : std::nullopt;
        const bool offline = !json || !(*json)["achievements"].is_array();
        std::vector<LocalGameRecords::Unlock> granted;
        if (!offline) {
            for (const Json& entry : (*json)["achievements"]) {
                if (entry.is_object() && !StringField(entry, "name").empty() &&
                    entry.value("granted", Json()).is_number_integer()) {
                    // Kept within the calendar, whatever the answer says.
                    const std::int64_t seconds =
                        std::clamp<std::int64_t>(entry["granted"].get<std::int64_t>(), 0, 253'402'300'799);
                    // Ticks are ten-millionths of a second: 2 seconds after the epoch is
                    // kUnixEpochTicks + 20,000,000. The clamp above also keeps this product within
                    // 64 bits.
                    granted.push_back(LocalGameRecords::Unlock{
                        StringField(entry, "name"),
                        DateTime::FromTicks(DateTime::kUnixEpochTicks + seconds * 10'000'000,
                                            DateTimeKind::Utc)});
                }
            }
        }
        MainThreadQueue::Post([this, offline, granted = std::move(granted)] {
            if (offline) {
                local_.ShowAchievements(local_.Records().Unlocks(), kOfflineAchievements);
            } else {
                local_.ShowAchievements(granted, "");
            }
        });
    };
    reads_.push_back(std::move(read));
    wake_.notify_all();
}

void ServerGameServices::ReportScore(std::int64_t score, const std::string& leaderboardName) {
    local_.ReportScore(score, leaderboardName);
    // The score itself is not sent, only the replay code that goes with it. Without a code for
    // this score, it stays on this device.
    if (replayForScore_) {
        if (std::optional<std::string> code = replayForScore_(score)) {
            QueueRun(*code);
        }
    }
}

void ServerGameServices::LoadLocalUserScore(
    const std::string& leaderboardName,
    std::function<void(const std::string& leaderboardName, std::optional<std::int64_t> score)> callback) {
    std::lock_guard lock(mutex_);
    Call read{"GET", std::string("/v1/leaderboards/") + kBoard + "/players/" + player_ + "?span=all"};
    // The board asked is kBoard, whatever `leaderboardName` says; the name is only handed back.
    // The callback gets no score both when there is none and when the call failed.
    read.answered = [leaderboardName, callback](const ServiceAnswer& answer) {
        std::optional<std::int64_t> score;
        if (answer.status == 200) {
            if (std::optional<Json> json = ParseJson(answer.body);
                json && (*json)["score"].is_number_integer()) {
                score = (*json)["score"].get<std::int64_t>();
            }
        }
        MainThreadQueue::Post([leaderboardName, callback, score] { callback(leaderboardName, score); });
    };
    reads_.push_back(std::move(read));
    wake_.notify_all();
}

void ServerGameServices::UnlockAchievement(const std::string& achievementName) {
    // The server grants achievements from the runs it verified; the stand-in keeps the device's own.
    local_.UnlockAchievement(achievementName);
}

std::string ServerGameServices::PlayerName() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void ServerGameServices::RenamePlayer(const std::string& name,
                                      std::function<void(const std::string& error)> done) {
    MainThreadQueue::EnsureDrained();
    std::lock_guard lock(mutex_);
    if (!signedIn_) {
        // Posted rather than called, so `done` does not run inside RenamePlayer or under its lock.
        // An empty error means the name was changed.
        MainThreadQueue::Post([done = std::move(done)] { done("You are offline: try again later"); });
        return;
    }
    // Waits in `reads_` like the GET calls, although it changes something: that way it goes out in
    // turn and ahead of the runs.
    Call rename{"PATCH", "/v1/players/" + player_, true, "application/json", Json{{"name", name}}.dump()};
    rename.answered = [this, done = std::move(done)](const ServiceAnswer& answer) {
        std::optional<Json> json = ParseJson(answer.body);
        std::string error;
        if (answer.status == 200 && json && !StringField(*json, "name").empty()) {
            // Takes the name the server answered with, which need not be the one asked for, and
            // writes it to the credential file so that the next start has it.
            name_ = StringField(*json, "name");
            if (StoreCredential(player_, secret_, name_)) {
                Kept();
            }
        } else if (answer.status == 400 && json) {
            // The server says what is wrong with the name ("the name has a control character").
            error = StringField(*json, "error");
            error = error.empty() ? "That name cannot be used" : error;
            // The line above made sure there is a first character. "the name is too long" is shown
            // as "The name is too long".
            error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
        } else if (answer.status == 401) {
            // Makes NextCall sign in again. The rename itself is not repeated; the player has to
            // ask again.
            signedIn_ = false;
            error = "You were signed out: try again in a moment";
        } else {
            error = "The server could not be reached: try again later";
        }
        MainThreadQueue::Post([done, error] { done(error); });
    };
    reads_.push_back(std::move(rename));
    wake_.notify_all();
}

void ServerGameServices::QueueRun(const std::string& code) {
    if (!outbox_->Add(code)) {
        std::fprintf(stderr, "blockhop: a run could not be queued for the server (the disk refused it)\n");
        return;
    }
    Kept();
    std::lock_guard lock(mutex_);
    // Raised after Add, so whoever sees it finds the run in the outbox. A duplicate raises it too,
    // which costs one more look.
    queued_ = true;
    wake_.notify_all();
}

std::string ServerGameServices::PlayerId() const {
    std::lock_guard lock(mutex_);
    return player_;
}

// Without threads the calls move only with the frames, so these tell the present state at once.
bool ServerGameServices::WaitUntilDelivered(long timeoutMs) {
    if (!HasThreads()) {
        timeoutMs = 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a zero timeout still gives a true answer.
    // NextCall notifies `delivered_` when it finds the outbox empty.
    return delivered_.wait_until(lock, deadline, [this] { return !queued_ && outbox_->Count() == 0; });
}

bool ServerGameServices::WaitUntilIdle(long timeoutMs) {
    if (!HasThreads()) {
        timeoutMs = 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(mutex_);
    // Idle means nothing can be done now, not that all is sent: `waiting_` is also set during a
    // retry pause, when runs may still be in the outbox. Before Init it is true at once.
    return delivered_.wait_until(lock, deadline,
                                 [this] { return !started_ || (waiting_ && !queued_ && reads_.empty()); });
}

template <typename Ready>
void ServerGameServices::Await(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, Ready ready) {
    // Set and announced before the wait releases the lock, so WaitUntilIdle can see it. The wait
    // ends on stop, when `ready` holds, or at the deadline.
    waiting_ = true;
    delivered_.notify_all();
    wake_.wait_until(lock, deadline, [&] { return stop_ || ready(); });
    waiting_ = false;
}

std::optional<ServerGameServices::Call> ServerGameServices::NextCall(Clock::time_point now) {
    // Needs `mutex_` held. When no call is returned, this flag tells why: true means nothing to do
    // until new work comes, false means look again at `notBefore_`.
    idle_ = false;
    if (now < notBefore_) {
        return std::nullopt;
    }
    // Asked until it gives an answer, which is then kept for good. Without such a function the
    // services count as being here.
    if (!servicesHere_) {
        servicesHere_ = options_.servicesHere ? options_.servicesHere() : std::optional<bool>(true);
        if (!servicesHere_) {
            // Not known yet: looked at again shortly.
            notBefore_ = now + std::chrono::milliseconds(50);
            return std::nullopt;
        }
    }
    if (!*servicesHere_) {
        offline_ = true;
        idle_ = true;
        return std::nullopt;
    }
    if (!signedIn_) {
        // The file is read only while no player is known, and registering happens only when it
        // gives none. A successful registration sets `player_`, so the following turn signs in.
        return player_.empty() && !LoadCredential() ? RegisterCall() : SignInCall();
    }
    if (!reads_.empty()) {
        Call read = std::move(reads_.front());
        reads_.pop_front();
        // A player registered in this session with no run accepted yet has nothing on the server,
        // so such a read gets a made-up 404 without a call. The GET test matters: a rename's path
        // contains "/players/" too.
        if (fresh_ && options_.skipKnownEmptyReads && read.method == "GET" &&
            read.path.find("/players/") != std::string::npos) {
            read.answered(ServiceAnswer{404, "", -1, ""});
            return NextCall(now);
        }
        return read;
    }
    // Cleared before the outbox is read: a run added later raises it again and so cannot be
    // overlooked.
    queued_ = false;
    if (std::optional<RunOutbox::Item> item = outbox_->Oldest()) {
        // The row stays in the outbox until its answer, so a run cut off by the end of the game is
        // sent at a later start.
        return SendCall(std::move(*item));
    }
    idle_ = true;
    delivered_.notify_all();
    return std::nullopt;
}

void ServerGameServices::Work() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // The lock is held throughout the loop except while waiting and during the call itself, so
        // the game's thread is not blocked by a slow server.
        std::optional<Call> call = NextCall(Clock::now());
        if (!call) {
            if (idle_) {
                // The long deadline is only a bound; a queued run, a new read or a stop ends the
                // wait at once.
                Await(lock, Clock::now() + std::chrono::hours(24),
                      [this] { return queued_ || !reads_.empty(); });
            } else {
                // A run queued meanwhile waits too: the server asked for the pause, and order is kept.
                Await(lock, notBefore_, [] { return false; });
            }
            continue;
        }
        // Address and token are put together while the lock is held, since the call below runs
        // without it.
        const std::string url = options_.url + call->path;
        const std::string token = call->withToken ? token_ : std::string();
        lock.unlock();
        const ServiceAnswer answer = CallService(call->method, url, token, call->contentType, call->body,
                                                 options_.callTimeoutMs, &stop_);
        lock.lock();
        // When stopping, the answer is dropped and its callbacks do not run; a run that was being
        // sent simply stays in the outbox.
        if (!stop_) {
            call->answered(answer);
        }
    }
}

bool ServerGameServices::FrameTurn() {
    std::unique_lock lock(mutex_);
    if (inFlight_) {
        ServiceAnswer answer;
        if (!PollServiceCall(callInFlight_, answer)) {
            return false;
        }
        // Taken out and the slot emptied before `answered` runs, so the next call can start in
        // this same frame.
        Call call = std::move(*inFlight_);
        inFlight_.reset();
        call.answered(answer);
    }
    // Idle with nothing new: the outbox is not looked at every frame.
    if (idle_ && !queued_ && reads_.empty() && signedIn_) {
        waiting_ = true;
        return false;
    }
    std::optional<Call> call = NextCall(Clock::now());
    // With no call to start, this frame has either nothing to do or a pause to sit out;
    // WaitUntilIdle counts both as waiting.
    waiting_ = !call;
    if (call) {
        callInFlight_ = StartServiceCall(call->method, options_.url + call->path,
                                         call->withToken ? token_ : std::string(), call->contentType,
                                         call->body, options_.callTimeoutMs);
        // Moved only after StartServiceCall has read the call's fields; from here the coming
        // frames poll for its answer.
        inFlight_ = std::move(call);
    }
    delivered_.notify_all();
    return false;
}

void ServerGameServices::Backoff(long retryAfterSeconds) {
    // Doubles with each failure up to the maximum: starting at 1000 ms, the pauses are 1000, 2000,
    // 4000. A successful sign-in or a settled run sets it back to 0, which starts the row again.
    retryMs_ = retryMs_ == 0 ? options_.firstRetryMs : std::min(retryMs_ * 2, options_.maxRetryMs);
    // The longer of the two waits holds. A server asking for 30 seconds gets 30000 ms even if our
    // own pause is 1000; a request above an hour is cut to one, and -1 means none was made.
    const long waitMs =
        std::max(retryMs_, retryAfterSeconds > 0 ? std::min(retryAfterSeconds, 3600L) * 1000 : 0);
    notBefore_ = Clock::now() + std::chrono::milliseconds(waitMs);
}

ServerGameServices::Call ServerGameServices::SignInCall() {
    Call call{"POST", "/v1/sessions", false, "application/json",
              Json{{"player", player_}, {"secret", secret_}}.dump()};
    call.answered = [this](const ServiceAnswer& answer) {
        // Only a missing answer counts as offline; a 500 shows that the server was reached.
        offline_ = answer.status == 0;
        if (answer.status == 401) {
            // The server no longer knows this device (its data was reset): it starts as a new player.
            std::fprintf(stderr, "blockhop: the server does not know this device; registering it again\n");
            player_.clear();
            outbox_->ForgetDelivered();
            Backoff(-1);
            return;
        }
        std::optional<Json> json = answer.status == 200 ? ParseJson(answer.body) : std::nullopt;
        // An answer without a token is handled like a failed call: pause, then sign in again.
        if (!json || StringField(*json, "token").empty()) {
            Backoff(-1);
            return;
        }
        token_ = StringField(*json, "token");
        signedIn_ = true;
        retryMs_ = 0;
        if (!loginAnnounced_) {
            // Queued because the event's listeners belong on the main thread. The inner block
            // gives the lock back before Raise, as a listener may call IsInitialized, which takes
            // it.
            MainThreadQueue::Post([this] {
                {
                    std::lock_guard inner(mutex_);
                    loginAnnounced_ = true;
                }
                UserLoginSucceeded.Raise();
            });
        }
    };
    return call;
}

ServerGameServices::Call ServerGameServices::RegisterCall() {
    std::string name = options_.playerName;
    if (name.empty()) {
        // Players on one board are told apart until they pick a name of their own.
        std::random_device random;
        // Gives 1000 to 9999: a random 12345 leaves 3345 and makes "Player 4345".
        name = "Player " + std::to_string(1000 + random() % 9000);
    }
    Call call{"POST", "/v1/players", false, "application/json", Json{{"name", name}}.dump()};
    call.answered = [this, name](const ServiceAnswer& answer) {
        offline_ = answer.status == 0;
        std::optional<Json> json = answer.status == 201 ? ParseJson(answer.body) : std::nullopt;
        if (!json) {
            if (answer.status != 0) {
                std::fprintf(stderr, "blockhop: the server refused to register this device (%ld)\n",
                             answer.status);
            }
            Backoff(-1);
            return;
        }
        const std::string player = StringField(*json, "player");
        const std::string secret = StringField(*json, "secret");
        // The credential must be on disk before it is used. If it cannot be kept, `player_` stays
        // empty and a later turn tries again after the pause.
        if (player.empty() || secret.empty() || !StoreCredential(player, secret, name)) {
            Backoff(-1);
            return;
        }
        Kept();
        player_ = player;
        secret_ = secret;
        name_ = name;
        // Lets NextCall answer reads about this player itself until the server has accepted a run.
        fresh_ = true;
    };
    return call;
}

ServerGameServices::Call ServerGameServices::SendCall(RunOutbox::Item item) {
    Call call{"POST", "/v1/runs", true, "text/plain", item.code};
    call.answered = [this, id = item.id](const ServiceAnswer& answer) {
        if (IsDefinitive(answer.status)) {
            // A refused run is taken off the queue just like an accepted one. Oldest returns the
            // lowest id, so leaving it there would block the runs behind it.
            if (answer.status >= 400) {
                std::fprintf(stderr, "blockhop: the server refused a run (%ld): %s\n", answer.status,
                             answer.body.c_str());
            } else {
                // The server now holds a run of this player, so reads about them have to go out.
                fresh_ = false;
            }
            outbox_->Delivered(id);
            Kept();
            retryMs_ = 0;
            return;
        }
        if (answer.status == 401) {
            // The run stays first in the outbox and goes again after a new sign-in, which follows
            // without a pause.
            signedIn_ = false;
            retryMs_ = 0;
            return;
        }
        Backoff(answer.retryAfter);
    };
    return call;
}

void ServerGameServices::Kept() {
    // Called after a change to the outbox or the credential file; only builds without threads have
    // a further step to take.
    if (!HasThreads()) {
        StoreCommits::Committed();
    }
}

bool ServerGameServices::LoadCredential() {
    const std::string path = options_.dataDir + "/" + kCredentialFile;
    // O_NOFOLLOW makes the open fail if the file is a symbolic link; that counts as having no
    // credential, as does a missing file.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    std::string text;
    // Asks about the open descriptor, not the path, so the file tested is the one read. Anything
    // but a regular file below 4096 bytes leaves `text` empty, which fails to parse below.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 4096) {
        // Tests the bits of group and others: 0644 has 044 set and is narrowed to 0600, so only
        // the owner can read the secret.
        if ((info.st_mode & 077) != 0) {
            fchmod(fd, 0600);
        }
        text.resize(static_cast<std::size_t>(info.st_size));
        if (read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            text.clear();
        }
    }
    close(fd);
    std::optional<Json> json = ParseJson(text);
    // A credential made for another server is not used here, so its secret is not sent to this
    // one. That case is quiet; only unreadable content is logged.
    if (!json || StringField(*json, "server") != options_.url) {
        if (!json) {
            std::fprintf(stderr, "blockhop: %s is unreadable; this device registers anew\n", path.c_str());
        }
        return false;
    }
    player_ = StringField(*json, "player");
    secret_ = StringField(*json, "secret");
    // A credential kept before names could change has none: the name this device asked for.
    name_ = StringField(*json, "name");
    if (name_.empty()) {
        name_ = options_.playerName;
    }
    return !player_.empty() && !secret_.empty();
}

bool ServerGameServices::StoreCredential(const std::string& player, const std::string& secret,
                                         const std::string& name) {
    const std::string path = options_.dataDir + "/" + kCredentialFile;
    const std::string temporary = path + ".new";
    // Removes what an interrupted attempt may have left, because O_EXCL refuses a file that
    // already exists.
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "blockhop: the server's credential could not be kept in %s\n", path.c_str());
        return false;
    }
    const std::string text =
        Json{{"server", options_.url}, {"player", player}, {"secret", secret}, {"name", name}}.dump() + "\n";
    // A short write counts as a failure, and fsync comes before the rename, so the final name is
    // not given to a file whose content is still on its way to the disk.
    const bool written = fchmod(fd, 0600) == 0 &&
                         write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         fsync(fd) == 0;
    close(fd);
    // The rename replaces the old file in one step: a reader finds the old credential or the new
    // one, not half of one. On failure the old file stays as it was.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        std::fprintf(stderr, "blockhop: the server's credential could not be kept in %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine

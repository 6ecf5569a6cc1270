/*
 * Keeps leaderboard scores and achievement unlocks in memory and mirrors them into two SQLite
 * tables. `Open` connects and loads the stored rows; from then on queries read memory only, while
 * a new record goes into memory and a pending queue and is flushed at once. `Flush` writes the
 * queues in order and drops what was stored, so a refused record waits for the next flush, at the
 * latest the destructor's. Without a connection the same paths run and `Flush` just empties the
 * queues.
 */
#include "platform/services/LocalGameRecords.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sqlite3.h>

#include "platform/store/SqliteGuards.h"
#include "platform/store/SqliteStatements.h"
#include "platform/store/StoreCommits.h"
#include "platform/system/FileSystem.h"

namespace engine {
namespace {

// Runs at each open, so both statements must do nothing when the tables exist. `id` is SQLite's
// rowid, and `Load` sorts by it to get the scores back in the order they were inserted.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores (id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, "
    "score INTEGER NOT NULL, reported_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievement_unlocks (achievement TEXT PRIMARY KEY NOT NULL, "
    "unlocked_at INTEGER NOT NULL) WITHOUT ROWID;";
// `Connect` checks each table named here before it prepares an insert, so a new table that is
// written to belongs in this list too.
constexpr const char* kTables[] = {"leaderboard_scores", "achievement_unlocks"};

// Opening happens before the first frame and may wait for the settings store; writes never wait.
constexpr int kOpenWaitMilliseconds = 1000;
// How long one statement may run beyond its wait for a lock (a record takes microseconds).
constexpr int kStatementMilliseconds = 250;

}  // namespace

std::unique_ptr<LocalGameRecords> LocalGameRecords::Open(const std::string& path) {
    // The constructor is private, so `std::make_unique` cannot reach it. On failure this pointer's
    // destructor closes whatever `Connect` had opened.
    std::unique_ptr<LocalGameRecords> records(new LocalGameRecords);
    std::string reason;
    if (!FileSystem::CreateDirectories(FileSystem::ParentPath(path))) {
        reason = FileSystem::LastError();
    } else if (records->Connect(path, reason) && records->Load(reason)) {
        return records;
    }
    std::fprintf(stderr, "services: could not open the game records in %s: %s\n", path.c_str(),
                 reason.c_str());
    return nullptr;
}

// `db_` stays null, which is how `Flush` and `SaveBeforeExit` know there is nothing to write to.
std::unique_ptr<LocalGameRecords> LocalGameRecords::OpenInMemory() {
    return std::unique_ptr<LocalGameRecords>(new LocalGameRecords);
}

LocalGameRecords::LocalGameRecords() : deadline_(std::make_unique<StatementDeadline>()) {}

LocalGameRecords::~LocalGameRecords() {
    // The order matters: the last flush needs the prepared statements, and `sqlite3_close` refuses
    // a connection that still has some. Finalizing or closing null does nothing, so a half-opened
    // or in-memory object passes through here as well. `deadline_`, attached to the connection, is
    // destroyed only after this body.
    Flush();
    sqlite3_finalize(insertScore_);
    sqlite3_finalize(insertUnlock_);
    sqlite3_close(db_);
}

bool LocalGameRecords::Connect(const std::string& path, std::string& reason) {
    path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // The file is data: nothing in it runs, and no statement may hold the game for long.
        DisarmConnection(db_);
        deadline_->Attach(db_);
        // 1000 + 250 = 1250 ms: the allowance has to exceed the busy timeout set next, or a wait
        // for the lock would use up the time meant for running.
        deadline_->Allow(std::chrono::milliseconds(kOpenWaitMilliseconds + kStatementMilliseconds));
        sqlite3_busy_timeout(db_, kOpenWaitMilliseconds);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // A commit is in the system's hands when it returns, so it survives a killed process; the settings
        // store's checkpoints flush the shared log to the disk, so a record never waits for the disk.
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
    for (const char* table : kTables) {
        if (rc == SQLITE_OK) {
            // The schema has run by now, so the tables exist. An empty reason means the table
            // passed; any other text is handed to `Open` for its log line.
            reason = UnsafeTableReason(db_, table);
            if (!reason.empty()) {
                return false;
            }
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_,
                                "INSERT INTO leaderboard_scores (leaderboard, score, reported_at) "
                                "VALUES (?1, ?2, ?3)",
                                -1, SQLITE_PREPARE_PERSISTENT, &insertScore_, nullptr);
    }
    if (rc == SQLITE_OK) {
        // The first unlock wins, also against a copy of the game that unlocked it meanwhile.
        rc = sqlite3_prepare_v3(db_,
                                "INSERT INTO achievement_unlocks (achievement, unlocked_at) VALUES (?1, ?2) "
                                "ON CONFLICT(achievement) DO NOTHING",
                                -1, SQLITE_PREPARE_PERSISTENT, &insertUnlock_, nullptr);
    }
    if (rc != SQLITE_OK) {
        // SQLite hands out a connection even when opening fails, unless it could not allocate one;
        // only then does the message have to come from the code alone.
        reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    return true;
}

void LocalGameRecords::RetryPending() {
    if (!pendingScores_.empty() || !pendingUnlocks_.empty()) {
        Flush();
    }
}

bool LocalGameRecords::SaveBeforeExit(int waitMilliseconds) {
    if (db_ == nullptr) {
        return true;
    }
    // The busy timeout and the allowance in `Write` must rise together: with a wait of 500 ms each
    // statement gets 500 + 250 = 750 ms. The wait counts per statement, but `Flush` stops at the
    // first failure, so a lock that stays held is waited for once. Both go back to zero
    // afterwards, so writes during play don't wait.
    sqlite3_busy_timeout(db_, waitMilliseconds);
    lockWaitMilliseconds_ = waitMilliseconds;
    Flush();
    lockWaitMilliseconds_ = 0;
    sqlite3_busy_timeout(db_, 0);
    if (pendingScores_.empty() && pendingUnlocks_.empty()) {
        return true;
    }
    std::fprintf(stderr, "services: not recorded in %s (%s): scores %zu, achievement unlocks %zu\n",
                 path_.c_str(), lastError_.c_str(), pendingScores_.size(), pendingUnlocks_.size());
    return false;
}

bool LocalGameRecords::Load(std::string& reason) {
    const struct {
        const char* sql;
        bool scores;
    } queries[] = {
        {"SELECT leaderboard, score, reported_at FROM leaderboard_scores ORDER BY id", true},
        {"SELECT achievement, unlocked_at FROM achievement_unlocks", false},
    };
    for (const auto& query : queries) {
        deadline_->Allow(std::chrono::milliseconds(kOpenWaitMilliseconds + kStatementMilliseconds));
        sqlite3_stmt* select = nullptr;
        int rc = sqlite3_prepare_v2(db_, query.sql, -1, &select, nullptr);
        // A successful prepare enters the loop with `SQLITE_OK` and each row keeps it going. Only
        // `SQLITE_DONE` counts as a full read; a failed prepare skips the loop and fails the check
        // below.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(select);
            if (rc != SQLITE_ROW) {
                break;
            }
            if (query.scores) {
                scores_.push_back(
                    Score{ColumnBytes(select, 0), sqlite3_column_int64(select, 1),
                          DateTime::FromTicks(sqlite3_column_int64(select, 2), DateTimeKind::Utc)});
            } else {
                unlocks_[ColumnBytes(select, 0)] =
                    DateTime::FromTicks(sqlite3_column_int64(select, 1), DateTimeKind::Utc);
            }
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
    }
    // The records are written in the frames of the reports: a lock they meet is tried again later.
    sqlite3_busy_timeout(db_, 0);
    return true;
}

void LocalGameRecords::AddScore(const std::string& leaderboard, std::int64_t value,
                                const DateTime& reportedAtUtc) {
    // The score is copied into `scores_` before it is moved into the queue; the queries see it
    // whether or not the write succeeds.
    Score score{leaderboard, value, reportedAtUtc};
    scores_.push_back(score);
    pendingScores_.push_back(std::move(score));
    Flush();
}

std::optional<std::int64_t> LocalGameRecords::BestScore(const std::string& leaderboard) const {
    // Starts empty rather than at zero, so a leaderboard with only negative scores still has a
    // best.
    std::optional<std::int64_t> best;
    for (const Score& score : scores_) {
        if (score.leaderboard == leaderboard && (!best || score.value > *best)) {
            best = score.value;
        }
    }
    return best;
}

std::vector<LocalGameRecords::Score> LocalGameRecords::Scores(const std::string& leaderboard) const {
    std::vector<Score> scores;
    std::copy_if(scores_.begin(), scores_.end(), std::back_inserter(scores),
                 [&](const Score& score) { return score.leaderboard == leaderboard; });
    return scores;
}

std::vector<LocalGameRecords::Score> LocalGameRecords::TopScores(const std::string& leaderboard,
                                                                 std::size_t count) const {
    std::vector<Score> scores = Scores(leaderboard);
    // The sort must be stable: equal values stay in the order reported, and `std::unique` keeps
    // the first of each run. Reports 50, 80, 80, 30 with a count of 2 sort to 80, 80, 50, 30,
    // shrink to 80, 50, 30 and are cut to 80, 50.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const Score& a, const Score& b) { return a.value > b.value; });
    // A game over reports the run's score and the best, often the same value: one row per value.
    scores.erase(std::unique(scores.begin(), scores.end(),
                             [](const Score& a, const Score& b) { return a.value == b.value; }),
                 scores.end());
    scores.resize(std::min(count, scores.size()));
    return scores;
}

std::vector<std::string> LocalGameRecords::Leaderboards() const {
    std::vector<std::string> names;
    for (const Score& score : scores_) {
        names.push_back(score.leaderboard);
    }
    // `std::unique` removes only neighbouring duplicates, so the names must be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool LocalGameRecords::UnlockAchievement(const std::string& achievement, const DateTime& unlockedAtUtc) {
    // Memory decides whether the unlock is new, so a repeat neither changes the first time nor
    // queues a write.
    if (unlocks_.count(achievement) != 0) {
        return false;
    }
    unlocks_[achievement] = unlockedAtUtc;
    pendingUnlocks_.push_back(Unlock{achievement, unlockedAtUtc});
    Flush();
    return true;
}

std::optional<DateTime> LocalGameRecords::UnlockedAt(const std::string& achievement) const {
    const auto found = unlocks_.find(achievement);
    return found != unlocks_.end() ? std::optional<DateTime>(found->second) : std::nullopt;
}

std::vector<LocalGameRecords::Unlock> LocalGameRecords::Unlocks() const {
    std::vector<Unlock> unlocks;
    for (const auto& [achievement, at] : unlocks_) {
        unlocks.push_back(Unlock{achievement, at});
    }
    return unlocks;
}

void LocalGameRecords::Flush() {
    if (db_ == nullptr) {
        pendingScores_.clear();
        pendingUnlocks_.clear();
        return;
    }
    std::size_t scoresDone = 0;
    std::size_t unlocksDone = 0;
    bool ok = true;
    // The counters move on only after a successful write, and the first failure ends both loops,
    // which keeps each queue in order. With three scores pending and the second refused,
    // `scoresDone` is 1, no unlock is tried, and two scores stay queued.
    for (; scoresDone < pendingScores_.size(); ++scoresDone) {
        const Score& score = pendingScores_[scoresDone];
        ok = Write(insertScore_, [&] {
            BindBytes(insertScore_, 1, score.leaderboard);
            sqlite3_bind_int64(insertScore_, 2, score.value);
            sqlite3_bind_int64(insertScore_, 3, score.reportedAt.Ticks());
        });
        if (!ok) {
            break;
        }
    }
    for (; ok && unlocksDone < pendingUnlocks_.size(); ++unlocksDone) {
        const Unlock& unlock = pendingUnlocks_[unlocksDone];
        ok = Write(insertUnlock_, [&] {
            BindBytes(insertUnlock_, 1, unlock.achievement);
            sqlite3_bind_int64(insertUnlock_, 2, unlock.unlockedAt.Ticks());
        });
        if (!ok) {
            break;
        }
    }
    // Each insert commits by itself, so the commits that went through are announced even when a
    // later one failed.
    if (scoresDone + unlocksDone > 0) {
        StoreCommits::Committed();
    }
    pendingScores_.erase(pendingScores_.begin(), pendingScores_.begin() + static_cast<long>(scoresDone));
    pendingUnlocks_.erase(pendingUnlocks_.begin(), pendingUnlocks_.begin() + static_cast<long>(unlocksDone));
    // Remembering the last outcome limits the log to the first failure of a streak; a flush that
    // succeeds arms it again.
    if (!ok && !writeFailing_) {
        std::fprintf(stderr, "services: could not record in %s: %s\n", path_.c_str(), lastError_.c_str());
    }
    writeFailing_ = !ok;
}

bool LocalGameRecords::Write(sqlite3_stmt* statement, const std::function<void()>& bind) {
    // At most two attempts, each with its values bound again and a fresh allowance. Only a full
    // disk earns the second; a lock or any other error returns at once and the record stays
    // queued.
    for (int attempt = 0;; ++attempt) {
        bind();
        deadline_->Allow(std::chrono::milliseconds(lockWaitMilliseconds_ + kStatementMilliseconds));
        if (RunToEnd(statement, lastError_)) {
            return true;
        }
        // The low byte of an extended SQLite result code is its primary code: 266, a read error,
        // gives 10, `SQLITE_IOERR`. The mask therefore matches a full disk in either form.
        if (attempt > 0 || (sqlite3_errcode(db_) & 0xff) != SQLITE_FULL) {
            return false;
        }
        // On a nearly full disk the shared log may hold the space a record needs: empty it and try again.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StatementDeadline;

/// The desktop game services' leaderboards and achievements, in tables of their own inside the game's
/// settings file (a second connection to it). Everything is held in memory; every record is written
/// as its own committed transaction before the call returns, never waiting for a lock or the disk (the
/// settings store's checkpoints make it durable). A write the disk or a lock refuses stays in memory,
/// is logged once per streak of failures and is tried again at the next write or RetryPending().
class LocalGameRecords {
public:
    /// One reported score.
    struct Score {
        std::string leaderboard;
        std::int64_t value = 0;
        /// UTC.
        DateTime reportedAt;
    };
    /// One unlocked achievement.
    struct Unlock {
        std::string achievement;
        /// UTC, the first unlock.
        DateTime unlockedAt;
    };

    /// Opens the records in the SQLite file at `path` (normally the settings file), creating the tables
    /// if needed. Returns nullptr (with one log line) if they cannot be read or made there, or if a table
    /// could run code when written.
    static std::unique_ptr<LocalGameRecords> Open(const std::string& path);
    /// Records that last for the life of the object only.
    static std::unique_ptr<LocalGameRecords> OpenInMemory();

    ~LocalGameRecords();
    LocalGameRecords(const LocalGameRecords&) = delete;
    LocalGameRecords& operator=(const LocalGameRecords&) = delete;

    /// Keeps one more report.
    void AddScore(const std::string& leaderboard, std::int64_t value, const DateTime& reportedAtUtc);
    /// The highest value reported on `leaderboard`, or nullopt when none was.
    std::optional<std::int64_t> BestScore(const std::string& leaderboard) const;
    /// Every report on `leaderboard`, in the order reported.
    std::vector<Score> Scores(const std::string& leaderboard) const;
    /// The `count` highest values reported on `leaderboard`, highest first, each once with its first report.
    std::vector<Score> TopScores(const std::string& leaderboard, std::size_t count) const;
    /// The leaderboards reported on, by name.
    std::vector<std::string> Leaderboards() const;

    /// Unlocks `achievement` at `unlockedAtUtc` unless it already is; true if this call unlocked it.
    bool UnlockAchievement(const std::string& achievement, const DateTime& unlockedAtUtc);
    /// When `achievement` was first unlocked, or nullopt while it is locked.
    std::optional<DateTime> UnlockedAt(const std::string& achievement) const;
    /// Every unlocked achievement, by name.
    std::vector<Unlock> Unlocks() const;

    /// Tries once more, without waiting, to write what earlier writes could not; cheap when nothing is
    /// pending, so it can run between frames.
    void RetryPending();
    /// Writes what is pending, waiting up to `waitMilliseconds` for another process's lock. False after
    /// one log line when records are still not on disk.
    bool SaveBeforeExit(int waitMilliseconds);

private:
    LocalGameRecords();

    bool Connect(const std::string& path, std::string& reason);
    bool Load(std::string& reason);
    void Flush();
    bool Write(sqlite3_stmt* statement, const std::function<void()>& bind);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertScore_ = nullptr;
    sqlite3_stmt* insertUnlock_ = nullptr;
    std::vector<Score> scores_;
    std::map<std::string, DateTime> unlocks_;
    // Records not on the disk yet, oldest first.
    std::vector<Score> pendingScores_;
    std::vector<Unlock> pendingUnlocks_;
    std::string lastError_;
    bool writeFailing_ = false;
    // How long the writes of the moment may wait for another process's lock.
    int lockWaitMilliseconds_ = 0;
    const std::unique_ptr<StatementDeadline> deadline_;
};

}  // namespace engine

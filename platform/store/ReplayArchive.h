#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/SqliteGuards.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The replays a game keeps of its runs, in a table of their own inside the settings file (a
/// connection of its own): the last `kLastKept` runs, the best run ever and the best run of each UTC
/// day. A replay is kept as its text code with what lists and picks it. Every kept run is its own
/// transaction, committed before `Add` returns.
class ReplayArchive {
public:
    /// How many of the latest runs are kept whatever their score.
    static constexpr int kLastKept = 50;

    /// One kept run.
    struct Entry {
        /// Rises with every run kept; 0 before it is kept.
        std::int64_t id = 0;
        /// The replay's text form.
        std::string code;
        int score = 0;
        std::uint64_t seed = 0;
        /// When the run ended: seconds since 1970-01-01 UTC.
        std::int64_t playedAt = 0;
        /// What kind of run it was: "run", "daily" or "challenge".
        std::string kind;
    };

    /// Opens the archive in the SQLite file at `path` (its table is made with the first run kept);
    /// nullptr with `reason` when the file cannot be opened or its table would run code.
    static std::unique_ptr<ReplayArchive> Open(const std::string& path, std::string& reason);
    /// Reads an existing file only, never writing to it; nullptr with `reason` when there is no file.
    /// A file that holds no archive yet reads as an empty one.
    static std::unique_ptr<ReplayArchive> OpenForReading(const std::string& path, std::string& reason);
    /// An archive that lasts for the life of the object only.
    static std::unique_ptr<ReplayArchive> OpenInMemory();

    ~ReplayArchive();
    ReplayArchive(const ReplayArchive&) = delete;
    ReplayArchive& operator=(const ReplayArchive&) = delete;

    /// Keeps `entry` (its id is ignored) and lets go of the runs no longer kept. Returns the new id, or
    /// 0 when the file refused the write (one log line for a streak of refusals): the run is then kept
    /// in memory and written with the next one.
    std::int64_t Add(const Entry& entry);
    /// Every kept run, oldest first.
    std::vector<Entry> List() const;
    /// The highest score kept (the earliest of equal ones), the latest run, or the run with `id`.
    std::optional<Entry> Best() const;
    std::optional<Entry> Last() const;
    std::optional<Entry> Find(std::int64_t id) const;

private:
    ReplayArchive() = default;
    bool Connect(const std::string& path, bool write, std::string& reason);
    std::vector<Entry> Select(const char* where) const;
    bool WritePending(std::int64_t& id, std::string& error);
    void AllowStatement() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    bool hasTable_ = false;
    bool writable_ = false;
    bool writeFailing_ = false;
    int failedWith_ = 0;
    // Runs not in the file yet (the disk refused them), oldest first.
    std::vector<Entry> pending_;
    // Reads set it too.
    mutable StatementDeadline deadline_;
};

}  // namespace engine

#include "platform/store/ReplayArchive.h"

#include <cstdio>

#include <sqlite3.h>

#include "platform/store/SqliteGuards.h"
#include "platform/store/SqliteStatements.h"
#include "platform/store/StoreCommits.h"
#include "platform/system/FileSystem.h"

namespace engine {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS replays (id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
    "score INTEGER NOT NULL, seed INTEGER NOT NULL, played_at INTEGER NOT NULL, kind TEXT NOT NULL)";

// A run stays while it is one of the latest or the best of its UTC day (the best ever is the best of
// its day); of equal scores on a day the first one played stays.
constexpr const char* kPrune =
    "DELETE FROM replays WHERE id NOT IN (SELECT id FROM replays ORDER BY id DESC LIMIT ?1) "
    "AND id NOT IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY played_at / 86400 - "
    "(played_at % 86400 < 0) ORDER BY score DESC, id) AS rank FROM replays) WHERE rank = 1)";

// Replays are worth less than the progress beside them: on a disk with less room than this left they
// are kept for the launch only, so they never take the room the settings need.
constexpr long long kRoomLeftForProgress = 1LL << 20;

// How long the archive may wait for the settings store, and how long a statement may run past that.
constexpr int kWaitMilliseconds = 100;
constexpr int kStatementMilliseconds = 250;

constexpr const char* kColumns = "SELECT id, code, score, seed, played_at, kind FROM replays ";

}  // namespace

std::unique_ptr<ReplayArchive> ReplayArchive::Open(const std::string& path, std::string& reason) {
    if (!FileSystem::CreateDirectories(FileSystem::ParentPath(path))) {
        reason = FileSystem::LastError();
        return nullptr;
    }
    std::unique_ptr<ReplayArchive> archive(new ReplayArchive);
    return archive->Connect(path, true, reason) ? std::move(archive) : nullptr;
}

std::unique_ptr<ReplayArchive> ReplayArchive::OpenForReading(const std::string& path, std::string& reason) {
    std::unique_ptr<ReplayArchive> archive(new ReplayArchive);
    return archive->Connect(path, false, reason) ? std::move(archive) : nullptr;
}

std::unique_ptr<ReplayArchive> ReplayArchive::OpenInMemory() {
    std::unique_ptr<ReplayArchive> archive(new ReplayArchive);
    std::string reason;
    archive->Connect(":memory:", true, reason);
    return archive;
}

ReplayArchive::~ReplayArchive() {
    sqlite3_close(db_);
}

bool ReplayArchive::Connect(const std::string& path, bool write, std::string& reason) {
    path_ = path;
    writable_ = write;
    const int flags = write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK) {
        // The file is data: nothing in it runs, and no statement may hold the game for long.
        DisarmConnection(db_);
        deadline_.Attach(db_);
        AllowStatement();
        // The settings store shares the file; it never holds it for long.
        sqlite3_busy_timeout(db_, kWaitMilliseconds);
        if (write) {
            sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            // A run is kept in the frame of its game over, which must not wait for the disk: the commit is
            // in the system's hands when it returns (a killed game keeps it), and the settings store's
            // checkpoints, which own the shared log, flush it.
            sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        }
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'replays'",
                                -1, &probe, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(probe);
            hasTable_ = rc == SQLITE_ROW;
            rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        sqlite3_finalize(probe);
    }
    if (rc == SQLITE_OK && hasTable_ && !(reason = UnsafeTableReason(db_, "replays")).empty()) {
        return false;
    }
    if (rc != SQLITE_OK) {
        reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    return true;
}

std::int64_t ReplayArchive::Add(const Entry& entry) {
    // Runs the disk refused before are tried again first, in the order played; a new run then follows.
    pending_.push_back(entry);
    if (pending_.size() > static_cast<std::size_t>(kLastKept)) {
        pending_.erase(pending_.begin());
    }
    std::string error;
    std::int64_t id = 0;
    const long long room = writable_ && path_ != ":memory:" ? FileSystem::FreeBytes(path_) : -1;
    if (room >= 0 && room < kRoomLeftForProgress) {
        if (!writeFailing_) {
            std::fprintf(
                stderr,
                "store: the disk of %s is nearly full: the runs' replays are kept for this launch only\n",
                path_.c_str());
        }
        writeFailing_ = true;
        return 0;
    }
    bool ok = WritePending(id, error);
    if (!ok && writable_ && (failedWith_ & 0xff) == SQLITE_FULL) {
        // On a nearly full disk the shared log may hold the room the runs need: empty it and try again.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        error.clear();
        ok = WritePending(id, error);
    }
    if (!ok) {
        if (!writeFailing_) {
            std::fprintf(stderr,
                         "store: could not keep the replay in %s: %s (kept for this launch, tried again "
                         "with the next run)\n",
                         path_.c_str(), error.c_str());
        }
        writeFailing_ = true;
        return 0;
    }
    writeFailing_ = false;
    pending_.clear();
    StoreCommits::Committed();
    return id;
}

// One transaction: the pending runs in, the runs no longer kept out; rolled back whole on a failure.
bool ReplayArchive::WritePending(std::int64_t& id, std::string& error) {
    AllowStatement();
    bool ok = writable_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The table is made with the first run kept, so a start takes no room on the disk.
    if (ok && !hasTable_) {
        ok = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* prune = nullptr;
    if (ok) {
        ok = sqlite3_prepare_v2(db_,
                                "INSERT INTO replays (code, score, seed, played_at, kind) "
                                "VALUES (?1, ?2, ?3, ?4, ?5)",
                                -1, &insert, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_, kPrune, -1, &prune, nullptr) == SQLITE_OK;
    }
    for (std::size_t i = 0; ok && i < pending_.size(); ++i) {
        const Entry& run = pending_[i];
        BindBytes(insert, 1, run.code);
        sqlite3_bind_int(insert, 2, run.score);
        // SQLite's integers are signed: the seed's bits are kept as they are.
        sqlite3_bind_int64(insert, 3, static_cast<std::int64_t>(run.seed));
        sqlite3_bind_int64(insert, 4, run.playedAt);
        BindBytes(insert, 5, run.kind);
        ok = RunToEnd(insert, error);
        id = sqlite3_last_insert_rowid(db_);
    }
    if (ok) {
        sqlite3_bind_int(prune, 1, kLastKept);
        ok = RunToEnd(prune, error) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(prune);
    if (!ok) {
        if (error.empty()) {
            error = writable_ ? sqlite3_errmsg(db_) : "the archive is open for reading only";
        }
        if (writable_) {
            // Keeps the failure's code for the caller: a rollback would overwrite it.
            const int code = sqlite3_errcode(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            failedWith_ = code;
        }
        return false;
    }
    hasTable_ = true;
    return true;
}

std::vector<ReplayArchive::Entry> ReplayArchive::Select(const char* rest) const {
    std::vector<Entry> entries;
    if (!hasTable_) {
        return entries;
    }
    AllowStatement();
    sqlite3_stmt* select = nullptr;
    const std::string sql = std::string(kColumns) + rest;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            entries.push_back(Entry{sqlite3_column_int64(select, 0), ColumnBytes(select, 1),
                                    sqlite3_column_int(select, 2),
                                    static_cast<std::uint64_t>(sqlite3_column_int64(select, 3)),
                                    sqlite3_column_int64(select, 4), ColumnBytes(select, 5)});
        }
    }
    sqlite3_finalize(select);
    return entries;
}

std::vector<ReplayArchive::Entry> ReplayArchive::List() const {
    return Select("ORDER BY id");
}

std::optional<ReplayArchive::Entry> ReplayArchive::Best() const {
    std::vector<Entry> best = Select("ORDER BY score DESC, id LIMIT 1");
    return best.empty() ? std::nullopt : std::optional<Entry>(best[0]);
}

std::optional<ReplayArchive::Entry> ReplayArchive::Last() const {
    std::vector<Entry> last = Select("ORDER BY id DESC LIMIT 1");
    return last.empty() ? std::nullopt : std::optional<Entry>(last[0]);
}

std::optional<ReplayArchive::Entry> ReplayArchive::Find(std::int64_t id) const {
    for (const Entry& entry : Select("ORDER BY id")) {
        if (entry.id == id) {
            return entry;
        }
    }
    return std::nullopt;
}

void ReplayArchive::AllowStatement() const {
    deadline_.Allow(std::chrono::milliseconds(kWaitMilliseconds + kStatementMilliseconds));
}

}  // namespace engine

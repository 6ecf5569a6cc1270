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
    "CREATE TABLE IF NOT EXISTS replays (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL, "
    "score INTEGER NOT NULL, seed INTEGER NOT NULL, played_at INTEGER NOT NULL, kind TEXT NOT NULL)";

// A run stays while it is one of the latest or the best of its UTC day (the best ever is the best of
// its day); of equal scores on a day the first one played stays.
constexpr const char* kPrune =
    "DELETE FROM replays WHERE id NOT IN (SELECT id FROM replays ORDER BY id DESC LIMIT ?1) "
    "AND id NOT IN (SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY played_at / 86400 - "
    "(played_at % 86400 < 0) ORDER BY score DESC, id) AS rank FROM replays) WHERE rank = 1)";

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
            rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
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
    std::string error;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* prune = nullptr;
    AllowStatement();
    bool ok = hasTable_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        ok = sqlite3_prepare_v2(db_,
                                "INSERT INTO replays (code, score, seed, played_at, kind) "
                                "VALUES (?1, ?2, ?3, ?4, ?5)",
                                -1, &insert, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db_, kPrune, -1, &prune, nullptr) == SQLITE_OK;
    }
    std::int64_t id = 0;
    if (ok) {
        BindBytes(insert, 1, entry.code);
        sqlite3_bind_int(insert, 2, entry.score);
        // SQLite's integers are signed: the seed's bits are kept as they are.
        sqlite3_bind_int64(insert, 3, static_cast<std::int64_t>(entry.seed));
        sqlite3_bind_int64(insert, 4, entry.playedAt);
        BindBytes(insert, 5, entry.kind);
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
            error = db_ != nullptr ? sqlite3_errmsg(db_) : "no archive";
        }
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        std::fprintf(stderr, "store: could not keep the replay in %s: %s\n", path_.c_str(), error.c_str());
        return 0;
    }
    StoreCommits::Committed();
    return id;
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

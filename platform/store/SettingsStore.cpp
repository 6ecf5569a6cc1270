#include "platform/store/SettingsStore.h"

#include <climits>
#include <cstdio>

#include <sqlite3.h>

#include "platform/system/FileSystem.h"

namespace engine {
namespace {

constexpr const char* kIntKind = "int";
constexpr const char* kStringKind = "string";

bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Never deletes: the bad file and its companions go to the first free `<path>.corrupt-<N>`.
bool MoveAside(const std::string& path, const std::string& reason) {
    static constexpr const char* companions[] = {"-wal", "-shm", "-journal"};
    std::string target;
    for (int n = 1; n < 100'000 && target.empty(); ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        bool taken = FileSystem::Exists(candidate);
        for (const char* suffix : companions) {
            taken = taken || FileSystem::Exists(candidate + suffix);
        }
        if (!taken) {
            target = candidate;
        }
    }
    bool moved = !target.empty() && FileSystem::Rename(path, target);
    for (const char* suffix : companions) {
        if (moved && FileSystem::Exists(path + suffix)) {
            moved = FileSystem::Rename(path + suffix, target + suffix);
        }
    }
    if (!moved) {
        std::fprintf(stderr,
                     "store: %s is not a readable settings database (%s) and could not be moved aside: %s\n",
                     path.c_str(), reason.c_str(), FileSystem::LastError().c_str());
        return false;
    }
    std::fprintf(stderr,
                 "store: %s is not a readable settings database (%s); moved it to %s and started with "
                 "defaults\n",
                 path.c_str(), reason.c_str(), target.c_str());
    return true;
}

// The first column of the first row `sql` yields; `rc` is SQLITE_OK when the statement ran.
std::string FirstText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(statement);
    return text;
}

void SetKeepLogOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return bytes != nullptr
               ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path) {
    if (!FileSystem::CreateDirectories(FileSystem::ParentPath(path))) {
        std::fprintf(stderr, "store: could not open %s: %s\n", path.c_str(), FileSystem::LastError().c_str());
        return nullptr;
    }
    bool movedAside = false;
    for (;;) {
        std::unique_ptr<SettingsStore> store(new SettingsStore);
        store->path_ = path;
        std::string reason;
        const Outcome outcome = store->Connect(reason);
        if (outcome == Outcome::Ready) {
            return store;
        }
        store.reset();
        if (outcome == Outcome::Failed || movedAside) {
            std::fprintf(stderr, "store: could not open %s: %s\n", path.c_str(), reason.c_str());
            return nullptr;
        }
        if (!MoveAside(path, reason)) {
            return nullptr;
        }
        movedAside = true;
    }
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore);
}

SettingsStore::~SettingsStore() {
    FlushPending();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close(db_);
}

SettingsStore::Outcome SettingsStore::Fail(int code, std::string& reason) const {
    reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return IsCorruption(code) ? Outcome::Unreadable : Outcome::Failed;
}

SettingsStore::Outcome SettingsStore::Connect(std::string& reason) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    // Another copy of the game may hold the file for a moment; waiting briefly beats failing a write.
    sqlite3_busy_timeout(db_, 100);

    // Everything is checked before the first write, so a file that gets moved aside is moved unchanged;
    // until then SQLite must not delete a log it found beside the file when this connection closes.
    SetKeepLogOnClose(db_, true);
    const std::string verdict = FirstText(db_, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    if (verdict != "ok") {
        reason = verdict;
        return Outcome::Unreadable;
    }
    const bool hasTable =
        FirstText(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", rc) !=
        "0";
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    if (hasTable) {
        if (const Outcome outcome = PrepareStatements(reason); outcome != Outcome::Ready) {
            return outcome;
        }
    }

    SetKeepLogOnClose(db_, false);

    // WAL with NORMAL keeps every returned commit through a killed process at a fraction of FULL's cost.
    const std::string mode = FirstText(db_, "PRAGMA journal_mode=WAL", rc);
    if (mode != "wal") {
        std::fprintf(stderr, "store: could not switch %s to write-ahead logging: %s\n", path_.c_str(),
                     rc == SQLITE_OK ? ("it stays in " + mode + " mode").c_str() : sqlite3_errmsg(db_));
    }
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);

    if (!hasTable) {
        rc = sqlite3_exec(
            db_,
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) "
            "WITHOUT ROWID",
            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, reason);
        }
        if (const Outcome outcome = PrepareStatements(reason); outcome != Outcome::Ready) {
            return outcome;
        }
    }
    return LoadEntries(reason);
}

SettingsStore::Outcome SettingsStore::PrepareStatements(std::string& reason) {
    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
         &upsert_},
        {"DELETE FROM settings WHERE key = ?1", &delete_},
        {"DELETE FROM settings", &deleteAll_},
    };
    for (const auto& s : statements) {
        const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        // A table by this name but of another layout is as unusable as a damaged file.
        if (rc == SQLITE_ERROR) {
            reason = std::string("unexpected settings table: ") + sqlite3_errmsg(db_);
            return Outcome::Unreadable;
        }
        if (rc != SQLITE_OK) {
            return Fail(rc, reason);
        }
    }
    return Outcome::Ready;
}

SettingsStore::Outcome SettingsStore::LoadEntries(std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &select, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select);
        if (rc != SQLITE_ROW) {
            break;
        }
        Entry entry;
        entry.key = ColumnBytes(select, 0);
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        entry.isInt = kind != nullptr && std::string(kind) == kIntKind;
        if (entry.isInt) {
            entry.intValue = sqlite3_column_int64(select, 2);
        } else {
            entry.stringValue = ColumnBytes(select, 2);
        }
        entries_[entry.key] = std::move(entry);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? Outcome::Ready : Fail(rc, reason);
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.isInt || found->second.intValue < INT_MIN ||
        found->second.intValue > INT_MAX) {
        return defaultValue;
    }
    return static_cast<int>(found->second.intValue);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = entries_.find(key);
    return found == entries_.end() || found->second.isInt ? defaultValue : found->second.stringValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    entries_[key] = Entry{key, true, value, ""};
    Write(key);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    entries_[key] = Entry{key, false, 0, value};
    Write(key);
}

bool SettingsStore::HasKey(const std::string& key) const {
    return entries_.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    entries_.erase(key);
    Write(key);
}

void SettingsStore::DeleteAll() {
    entries_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
    FlushPending();
}

bool SettingsStore::Save() {
    if (db_ == nullptr) {
        return true;
    }
    if (!FlushPending()) {
        return false;
    }
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (!saveFailing_) {
            std::fprintf(stderr, "store: could not save %s: %s\n", path_.c_str(), sqlite3_errmsg(db_));
        }
        saveFailing_ = true;
        return false;
    }
    saveFailing_ = false;
    return true;
}

std::vector<SettingsStore::Entry> SettingsStore::List() const {
    std::vector<Entry> list;
    list.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        list.push_back(entry);
    }
    return list;
}

void SettingsStore::Write(const std::string& key) {
    pending_.insert(key);
    FlushPending();
}

bool SettingsStore::FlushPending() {
    if (db_ == nullptr) {
        pending_.clear();
        pendingDeleteAll_ = false;
        return true;
    }
    std::string failedKey;
    if (pendingDeleteAll_) {
        if (Run(deleteAll_)) {
            pendingDeleteAll_ = false;
        } else {
            failedKey = "(all entries)";
        }
    }
    while (failedKey.empty() && !pending_.empty()) {
        const std::string& key = *pending_.begin();
        const auto found = entries_.find(key);
        sqlite3_stmt* statement = found != entries_.end() ? upsert_ : delete_;
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (found != entries_.end()) {
            const Entry& entry = found->second;
            sqlite3_bind_text(statement, 2, entry.isInt ? kIntKind : kStringKind, -1, SQLITE_STATIC);
            if (entry.isInt) {
                sqlite3_bind_int64(statement, 3, entry.intValue);
            } else {
                sqlite3_bind_text(statement, 3, entry.stringValue.data(),
                                  static_cast<int>(entry.stringValue.size()), SQLITE_TRANSIENT);
            }
        }
        if (Run(statement)) {
            pending_.erase(pending_.begin());
        } else {
            failedKey = key;
        }
    }
    if (!failedKey.empty()) {
        if (!writeFailing_) {
            std::fprintf(stderr, "store: could not write %s: %s\n", failedKey.c_str(), lastError_.c_str());
        }
        writeFailing_ = true;
        return false;
    }
    writeFailing_ = false;
    return true;
}

bool SettingsStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

}  // namespace engine

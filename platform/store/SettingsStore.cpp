#include "platform/store/SettingsStore.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

#include <unistd.h>

#include <sqlite3.h>

#include "platform/store/SqliteGuards.h"
#include "platform/store/SqliteStatements.h"
#include "platform/store/StoreCommits.h"
#include "platform/system/FileSystem.h"

namespace engine {
namespace {

constexpr const char* kIntKind = "int";
constexpr const char* kStringKind = "string";

bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

// How long opening may wait for another process that holds the file for a moment.
constexpr int kOpenWaitMilliseconds = 2000;
// How long one statement may run beyond its waits for a lock: a settings file takes microseconds, so
// only a hostile or absurdly large one gets near it.
constexpr int kStatementMilliseconds = 250;
// The same while opening, which also reads the whole file once to check it.
constexpr int kOpenStatementMilliseconds = kOpenWaitMilliseconds + 2000;

// A commit is in the operating system's hands when it returns, so it survives a killed process; the
// flushes to disk that also protect it from power loss belong to the checkpoints (every few commits, on
// a thread, and at Save()), so a write never waits for the disk.
constexpr const char* kWriteSettings = "PRAGMA synchronous=OFF; PRAGMA journal_size_limit=32768";
// Log frames (one page each, 1 KB in a new store) after which the log is copied back into the file.
constexpr int kCheckpointFrames = 16;
// Beyond this many the writer checkpoints itself.
constexpr int kMostLogFrames = 128;

// Runs `step` again while another process opening the same file holds it; SQLite's busy wait does not
// cover every lock an opening takes (it gives up at once where waiting could deadlock).
int RetryWhileBusy(const std::function<int()>& step) {
    int rc = step();
    for (int waited = 0; (rc & 0xff) == SQLITE_BUSY && waited < kOpenWaitMilliseconds; waited += 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rc = step();
    }
    return rc;
}

// True when the file (or, when it does not exist yet, its folder) can be written.
bool Writable(const std::string& path, std::string& reason) {
    const std::string folder = FileSystem::ParentPath(path);
    const std::string target = FileSystem::Exists(path) ? path : (folder.empty() ? "." : folder);
    // The folder too: the log and its index live beside the file.
    for (const std::string& candidate : {target, folder.empty() ? std::string(".") : folder}) {
        if (::access(candidate.c_str(), W_OK) != 0) {
            reason = candidate + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// A URI that opens `path` as a file nothing else changes, so no log or lock files are needed.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path) {
    if (!FileSystem::CreateDirectories(FileSystem::ParentPath(path))) {
        std::fprintf(stderr, "store: could not open %s: %s\n", path.c_str(), FileSystem::LastError().c_str());
        return nullptr;
    }
    std::string whyNotWritable;
    bool readOnly = !Writable(path, whyNotWritable);
    const bool existed = FileSystem::Exists(path);
    if (readOnly && !existed) {
        std::fprintf(stderr, "store: could not create %s: %s\n", path.c_str(), whyNotWritable.c_str());
        return nullptr;
    }
    bool movedAside = false;
    for (;;) {
        std::unique_ptr<SettingsStore> store(new SettingsStore);
        store->path_ = path;
        std::string reason;
        const Outcome outcome = store->Connect(readOnly, reason);
        if (outcome == Outcome::Ready) {
            if (readOnly) {
                std::fprintf(
                    stderr,
                    "store: %s cannot be written (%s); playing with the stored progress, but progress "
                    "will not be saved\n",
                    path.c_str(), whyNotWritable.c_str());
            }
            return store;
        }
        store.reset();
        if (outcome == Outcome::Failed && existed && !readOnly) {
            // Writing is impossible (a disk too full for the log's index, a file another program keeps
            // from being changed): the stored progress can still be shown.
            whyNotWritable = reason;
            readOnly = true;
            continue;
        }
        if (outcome != Outcome::Unreadable || movedAside || readOnly) {
            std::fprintf(stderr, "store: could not open %s: %s\n", path.c_str(), reason.c_str());
            return nullptr;
        }
        if (!MoveAside(path, reason)) {
            return nullptr;
        }
        movedAside = true;
    }
}

std::unique_ptr<SettingsStore> SettingsStore::OpenExisting(const std::string& path, std::string& error) {
    if (!FileSystem::Exists(path)) {
        error = "there is no settings file " + path;
        return nullptr;
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->path_ = path;
    if (store->Connect(true, error) != Outcome::Ready) {
        error = path + " is not a readable settings database (" + error + ")";
        return nullptr;
    }
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenUnsaved(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->path_ = path;
    store->readOnly_ = true;
    store->standIn_ = true;
    return store;
}

int SettingsStore::OnLogCommit(void* store, sqlite3*, const char*, int frames) {
    // Only noted: the hook runs inside the write, holding the connection's lock, and a checkpoint takes
    // the checkpointer's before the connection's. The write acts on it once its statement is done.
    static_cast<SettingsStore*>(store)->logFrames_ = frames;
    return SQLITE_OK;
}

void SettingsStore::AfterCommit() {
    const int frames = std::exchange(logFrames_, 0);
    if (frames >= kMostLogFrames) {
        // Writes faster than the thread can copy them: copy here rather than let the log grow.
        CheckpointNow(SQLITE_CHECKPOINT_RESTART);
    } else if (frames >= kCheckpointFrames) {
        checkpointer_->Request();
    }
}

int SettingsStore::CheckpointNow(int mode) {
    std::lock_guard<std::mutex> alone(checkpointer_->Running());
    // Flushes the log before copying it and the file after, as the thread's checkpoints do.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return rc;
}

SettingsStore::~SettingsStore() {
    checkpointer_.reset();
    if (!readOnly_) {
        FlushPending();
    }
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close(db_);
}

SettingsStore::Outcome SettingsStore::Fail(int code, std::string& reason) const {
    reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (IsCorruption(code)) {
        return Outcome::Unreadable;
    }
    return IsBusy(code) ? Outcome::Busy : Outcome::Failed;
}

bool SettingsStore::OpenConnection(const char* name, int flags, int& rc) {
    rc = sqlite3_open_v2(name, &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        return false;
    }
    DisarmConnection(db_);
    deadline_.Attach(db_);
    AllowOpenStatement();
    // Opening happens before the first frame, so it may wait for another process; writes later never do.
    sqlite3_busy_timeout(db_, kOpenWaitMilliseconds);
    return true;
}

void SettingsStore::AllowOpenStatement() {
    deadline_.Allow(std::chrono::milliseconds(kOpenStatementMilliseconds));
}

SettingsStore::Outcome SettingsStore::Connect(bool readOnly, std::string& reason) {
    readOnly_ = readOnly;
    int rc = SQLITE_OK;
    if (!OpenConnection(path_.c_str(),
                        readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc)) {
        return Fail(rc, reason);
    }

    // Everything is checked before the first write, so a file that gets moved aside is moved unchanged;
    // until then SQLite must not delete a log it found beside the file when this connection closes.
    SetKeepLogOnClose(db_, true);
    std::string verdict = FirstText(db_, "PRAGMA quick_check(1)", rc);
    if (readOnly && rc != SQLITE_OK && !IsCorruption(rc) && !IsBusy(rc)) {
        // A log that needs a shared-memory file the folder or the disk cannot hold: read the main file
        // as it is (never while another program holds it: it may be changing it).
        sqlite3_close(db_);
        db_ = nullptr;
        if (!OpenConnection(ImmutableUri(path_).c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc)) {
            return Fail(rc, reason);
        }
        verdict = FirstText(db_, "PRAGMA quick_check(1)", rc);
    }
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    if (verdict != "ok") {
        reason = verdict;
        return Outcome::Unreadable;
    }
    bool hasTable = false;
    AllowOpenStatement();
    if (const Outcome outcome = CheckShape(hasTable, reason); outcome != Outcome::Ready) {
        return outcome;
    }
    if (readOnly) {
        AllowOpenStatement();
        return hasTable ? LoadEntries(reason) : Outcome::Ready;
    }

    SetKeepLogOnClose(db_, false);
    if (FirstText(db_, "PRAGMA page_count", rc) == "0") {
        // Small pages keep each commit and the log small (settings are a few dozen bytes each).
        sqlite3_exec(db_, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    }
    std::string mode;
    RetryWhileBusy([&] {
        AllowOpenStatement();
        mode = FirstText(db_, "PRAGMA journal_mode=WAL", rc);
        return rc;
    });
    if (mode != "wal") {
        std::fprintf(stderr, "store: could not switch %s to write-ahead logging: %s\n", path_.c_str(),
                     rc == SQLITE_OK ? ("it stays in " + mode + " mode").c_str() : sqlite3_errmsg(db_));
    }
    sqlite3_exec(db_, kWriteSettings, nullptr, nullptr, nullptr);
    if (mode == "wal") {
        checkpointer_ = std::make_unique<LogCheckpointer>(path_);
        sqlite3_wal_hook(db_, &SettingsStore::OnLogCommit, this);
    }

    if (!hasTable) {
        if (const Outcome outcome = CreateTable(reason); outcome != Outcome::Ready) {
            return outcome;
        }
    }
    AllowOpenStatement();
    if (const Outcome outcome = PrepareStatements(reason); outcome != Outcome::Ready) {
        return outcome;
    }
    AllowOpenStatement();
    const Outcome loaded = LoadEntries(reason);
    sqlite3_busy_timeout(db_, 0);
    return loaded;
}

SettingsStore::Outcome SettingsStore::CheckShape(bool& hasTable, std::string& reason) {
    int rc = SQLITE_OK;
    const std::string type = FirstText(db_, "SELECT type FROM sqlite_schema WHERE name = 'settings'", rc);
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    hasTable = !type.empty();
    if (!hasTable) {
        return Outcome::Ready;
    }
    if (type != "table") {
        reason = "its settings are a " + type + ", not a table";
        return Outcome::Unreadable;
    }
    // Exactly the three columns the statements write, keyed by "key": anything else makes writes fail.
    sqlite3_stmt* columns = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('settings')", -1, &columns, nullptr);
    std::string shape;
    while (rc == SQLITE_OK && sqlite3_step(columns) == SQLITE_ROW) {
        shape += ColumnBytes(columns, 0) + (sqlite3_column_int(columns, 1) != 0 ? "*" : "") + " ";
    }
    sqlite3_finalize(columns);
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    if (shape != "key* kind value ") {
        reason = "its settings table has the columns " + shape + "instead of key (primary key), kind, value";
        return Outcome::Unreadable;
    }
    // Triggers are off on this connection; what else could run on a write makes the table as wrong.
    reason = UnsafeTableReason(db_, "settings");
    return reason.empty() ? Outcome::Ready : Outcome::Unreadable;
}

SettingsStore::Outcome SettingsStore::CreateTable(std::string& reason) {
    // IF NOT EXISTS: another process may create it between the check and here.
    const int rc = RetryWhileBusy([&] {
        AllowOpenStatement();
        return sqlite3_exec(
            db_,
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
            "value NOT NULL) WITHOUT ROWID",
            nullptr, nullptr, nullptr);
    });
    if (rc != SQLITE_OK) {
        return Fail(rc, reason);
    }
    bool hasTable = false;
    return CheckShape(hasTable, reason);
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
    if (readOnly_) {
        return pending_.empty() && !pendingDeleteAll_;
    }
    if (db_ == nullptr) {
        return true;
    }
    if (!FlushPending()) {
        return false;
    }
    const int rc = checkpointer_
                       ? CheckpointNow(SQLITE_CHECKPOINT_FULL)
                       : sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    // Busy: another process is copying the log at this moment, and its checkpoint flushes what was
    // committed here too; every write is already committed.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        if (!saveFailing_) {
            std::fprintf(stderr, "store: could not save %s: %s\n", path_.c_str(), sqlite3_errmsg(db_));
        }
        saveFailing_ = true;
        return false;
    }
    saveFailing_ = false;
    return true;
}

void SettingsStore::RetryPending() {
    if (db_ != nullptr && !readOnly_ && (!pending_.empty() || pendingDeleteAll_)) {
        FlushPending();
    }
}

bool SettingsStore::SaveBeforeExit(int waitMilliseconds) {
    bool saved = true;
    if (readOnly_) {
        saved = pending_.empty() && !pendingDeleteAll_;
    } else if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, waitMilliseconds);
        lockWaitMilliseconds_ = waitMilliseconds;
        saved = Save();
        lockWaitMilliseconds_ = 0;
        sqlite3_busy_timeout(db_, 0);
    }
    const std::vector<std::string> unsaved = Unsaved();
    if (!unsaved.empty()) {
        std::string list;
        for (const std::string& item : unsaved) {
            list += (list.empty() ? "" : ", ") + item;
        }
        const char* why = standIn_    ? "it could not be opened"
                          : readOnly_ ? "it cannot be written"
                                      : lastError_.c_str();
        std::fprintf(stderr, "store: not saved to %s (%s): %s\n", path_.c_str(), why, list.c_str());
    }
    return saved && unsaved.empty();
}

std::vector<std::string> SettingsStore::Unsaved() const {
    std::vector<std::string> unsaved;
    if (path_.empty()) {
        return unsaved;
    }
    if (pendingDeleteAll_) {
        unsaved.push_back("(every entry deleted)");
    }
    for (const std::string& key : pending_) {
        const auto found = entries_.find(key);
        if (found == entries_.end()) {
            unsaved.push_back(key + " (deleted)");
        } else if (found->second.isInt) {
            unsaved.push_back(key + "=" + std::to_string(found->second.intValue));
        } else {
            unsaved.push_back(key + "=\"" + found->second.stringValue + "\"");
        }
    }
    return unsaved;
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
    if (readOnly_) {
        return false;
    }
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
        BindBytes(statement, 1, key);
        if (found != entries_.end()) {
            const Entry& entry = found->second;
            sqlite3_bind_text(statement, 2, entry.isInt ? kIntKind : kStringKind, -1, SQLITE_STATIC);
            if (entry.isInt) {
                sqlite3_bind_int64(statement, 3, entry.intValue);
            } else {
                BindBytes(statement, 3, entry.stringValue);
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
    const auto allowed = std::chrono::milliseconds(lockWaitMilliseconds_ + kStatementMilliseconds);
    deadline_.Allow(allowed);
    int rc = sqlite3_step(statement);
    if ((rc & 0xff) == SQLITE_FULL && checkpointer_) {
        // On a nearly full disk the log itself may hold the space a commit needs: empty it and try again.
        sqlite3_reset(statement);
        CheckpointNow(SQLITE_CHECKPOINT_TRUNCATE);
        deadline_.Allow(allowed);
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        if (checkpointer_) {
            AfterCommit();
        }
        StoreCommits::Committed();
    }
    return rc == SQLITE_DONE;
}

}  // namespace engine

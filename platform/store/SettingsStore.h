#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/store/LogCheckpointer.h"
#include "platform/store/SqliteGuards.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Persistent integer and string settings in one SQLite file. All entries are held in memory (reads never
/// touch the disk) and every write goes straight through as its own committed transaction, so it
/// survives the process being killed once the call returns. A write the disk refuses (full, locked by
/// another process) never waits: it stays in memory, is logged once per streak of failures and is tried
/// again at the next write, RetryPending() or Save(). The write-ahead log is checkpointed every few
/// writes and truncated, so it stays a few kilobytes beside the file.
class SettingsStore {
public:
    struct Entry {
        std::string key;
        bool isInt = false;
        long long intValue = 0;
        std::string stringValue;
    };

    /// Opens or creates the store at `path`, creating its folders; two processes may do so at once. A file
    /// that is not a readable settings database, or whose `settings` table has another shape or could
    /// run code when written (nothing in the file ever runs: triggers are off), is moved aside to
    /// `<path>.corrupt-<N>` and a fresh one started. When the file cannot be written (its folder is
    /// read-only, the disk is too full to open it for writing), the stored entries are opened read-only
    /// (IsReadOnly(); one log line says that progress will not be saved). Returns nullptr (with one log
    /// line) if no database can be opened there; OpenUnsaved() is the fallback.
    static std::unique_ptr<SettingsStore> Open(const std::string& path);
    /// The entries stored at `path`, read-only: nothing is created, changed or moved. Nullptr with
    /// `error` set when there is no file or it is not a readable settings database.
    static std::unique_ptr<SettingsStore> OpenExisting(const std::string& path, std::string& error);
    /// A store that keeps its entries for the life of the object only.
    static std::unique_ptr<SettingsStore> OpenInMemory();
    /// A store in memory standing in for the one at `path` that could not be opened: read-only, it keeps
    /// changes for the life of the object, and SaveBeforeExit() names them as not saved.
    static std::unique_ptr<SettingsStore> OpenUnsaved(const std::string& path);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The integer under `key`; `defaultValue` if it is absent, a string, or beyond the int range.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The string under `key`; `defaultValue` if it is absent or an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Retries failed writes, then makes everything written so far durable against power loss (fsync;
    /// left to another process when it is checkpointing the same file at that moment). False when
    /// something could not be written or made durable.
    bool Save();
    /// Tries once more, without waiting, to write what earlier writes could not; cheap when nothing is
    /// pending, so it can run between frames.
    void RetryPending();
    /// Save() that first waits up to `waitMilliseconds` for another process's lock. False when something
    /// is still not on disk, after one log line naming every value that was not saved.
    bool SaveBeforeExit(int waitMilliseconds);
    /// Entries changed in memory whose latest value is not on disk, as they would print (KEY=VALUE).
    std::vector<std::string> Unsaved() const;
    /// True when the file could only be opened for reading: changes stay in memory.
    bool IsReadOnly() const { return readOnly_; }
    /// Every entry, sorted by key.
    std::vector<Entry> List() const;
    /// The file behind the store; empty for a store in memory.
    const std::string& Path() const { return path_; }

private:
    SettingsStore() = default;

    enum class Outcome { Ready, Unreadable, Busy, Failed };

    bool OpenConnection(const char* name, int flags, int& rc);
    void AllowOpenStatement();
    Outcome Connect(bool readOnly, std::string& reason);
    Outcome CheckShape(bool& hasTable, std::string& reason);
    Outcome CreateTable(std::string& reason);
    Outcome Fail(int code, std::string& reason) const;
    Outcome PrepareStatements(std::string& reason);
    Outcome LoadEntries(std::string& reason);
    void Write(const std::string& key);
    bool FlushPending();
    bool Run(sqlite3_stmt* statement);
    static int OnLogCommit(void* store, sqlite3* db, const char* name, int frames);
    /// Copies or asks for a copy of the log as its length after the last commit calls for.
    void AfterCommit();
    int CheckpointNow(int mode);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Entry> entries_;
    // Keys whose disk row may differ from memory, plus a wipe that has not reached the disk yet.
    std::set<std::string> pending_;
    bool pendingDeleteAll_ = false;
    std::string lastError_;
    bool writeFailing_ = false;
    bool saveFailing_ = false;
    bool readOnly_ = false;
    bool standIn_ = false;
    // How long the writes of the moment may wait for another process's lock.
    int lockWaitMilliseconds_ = 0;
    StatementDeadline deadline_;
    std::unique_ptr<LogCheckpointer> checkpointer_;
    // The log's length in frames at the last commit, noted by the log's hook for AfterCommit.
    int logFrames_ = 0;
};

}  // namespace engine

#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Persistent integer and string settings in one SQLite file. All entries are held in memory (reads never
/// touch the disk) and every write goes straight through as its own committed transaction, so it
/// survives the process being killed once the call returns. A write the disk refuses stays in memory,
/// is logged once per streak of failures and is tried again at the next write or Save().
class SettingsStore {
public:
    struct Entry {
        std::string key;
        bool isInt = false;
        long long intValue = 0;
        std::string stringValue;
    };

    /// Opens or creates the store at `path`, creating its folders. A file that is not a readable
    /// settings database is moved aside to `<path>.corrupt-<N>` and a fresh one started. Returns nullptr
    /// (with one log line) if no database can be opened there; OpenInMemory() is the fallback.
    static std::unique_ptr<SettingsStore> Open(const std::string& path);
    /// A store that keeps its entries for the life of the object only.
    static std::unique_ptr<SettingsStore> OpenInMemory();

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
    /// Retries failed writes, then makes everything written so far durable against power loss (fsync).
    /// False when something could not be written or made durable.
    bool Save();
    /// Every entry, sorted by key.
    std::vector<Entry> List() const;
    /// The file behind the store; empty for a store in memory.
    const std::string& Path() const { return path_; }

private:
    SettingsStore() = default;

    enum class Outcome { Ready, Unreadable, Failed };

    Outcome Connect(std::string& reason);
    Outcome Fail(int code, std::string& reason) const;
    Outcome PrepareStatements(std::string& reason);
    Outcome LoadEntries(std::string& reason);
    void Write(const std::string& key);
    bool FlushPending();
    bool Run(sqlite3_stmt* statement);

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
};

}  // namespace engine

#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

/// Copies a store's write-ahead log back into the database file on a thread and connection of its own,
/// so commits never wait for the checkpoint's flushes to disk and the log stays a few pages long.
/// Without threads (`HasThreads()`) each request checkpoints at once on that connection instead.
class LogCheckpointer {
public:
    /// For the database at `path`; the thread (or the connection alone) starts at the first Request().
    explicit LogCheckpointer(std::string path) : path_(std::move(path)) {}
    /// Lets a running checkpoint finish, then stops the thread.
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;

    /// Asks for a checkpoint soon; returns at once (without threads, once it is done).
    void Request();
    /// Held while a checkpoint runs, so a caller can checkpoint on its own connection without a clash.
    std::mutex& Running() { return running_; }

private:
    void Run();
    /// Opens the own connection; null when the file cannot be opened.
    sqlite3* Connect() const;
    static void Checkpoint(sqlite3* db);

    std::string path_;
    /// The connection of checkpoints made without a thread.
    sqlite3* inline_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::mutex running_;
    bool requested_ = false;
    bool stopping_ = false;
};

}  // namespace engine

#include "platform/store/LogCheckpointer.h"

#include <sqlite3.h>

#include "platform/store/SqliteGuards.h"
#include "platform/system/Threads.h"

namespace engine {

LogCheckpointer::~LogCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
    sqlite3_close(inline_);
}

void LogCheckpointer::Request() {
    if (!HasThreads()) {
        if (inline_ == nullptr) {
            inline_ = Connect();
        }
        if (inline_ != nullptr) {
            std::lock_guard<std::mutex> running(running_);
            Checkpoint(inline_);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_ = true;
        if (!thread_.joinable()) {
            thread_ = std::thread(&LogCheckpointer::Run, this);
        }
    }
    wake_.notify_one();
}

sqlite3* LogCheckpointer::Connect() const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The writer's own checkpoint at Save() still runs; nothing is lost, the log just grows.
        sqlite3_close(db);
        return nullptr;
    }
    DisarmConnection(db);
    // Flushes the log to disk before copying it and the file after, so a power cut cannot tear either.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

void LogCheckpointer::Checkpoint(sqlite3* db) {
    // Passive: never blocks the writer or a reader; whatever it cannot copy now waits for the next.
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void LogCheckpointer::Run() {
    sqlite3* db = Connect();
    if (db == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_) {
            break;
        }
        requested_ = false;
        lock.unlock();
        {
            std::lock_guard<std::mutex> running(running_);
            Checkpoint(db);
        }
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace engine

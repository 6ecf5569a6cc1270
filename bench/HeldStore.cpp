/*
 * Opens settings.db and holds SQLite's write lock from construction to destruction, then rolls
 * back so that the rewritten values are never committed.
 */
#include "bench/HeldStore.h"

#include <sqlite3.h>

HeldStore::HeldStore(const std::string& folder) {
    held_ = sqlite3_open((folder + "/settings.db").c_str(), &db_) == SQLITE_OK &&
            sqlite3_busy_timeout(db_, 2000) == SQLITE_OK &&
            sqlite3_exec(db_, "BEGIN IMMEDIATE; UPDATE settings SET value = value", nullptr, nullptr,
                         nullptr) == SQLITE_OK;
}

HeldStore::~HeldStore() {
    if (held_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

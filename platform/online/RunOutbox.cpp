/*
 * Keeps runs in two SQLite tables and moves each from one to the other. Add puts a code into
 * `outbox`, Oldest hands out the first one without removing it, and Delivered, called with that id
 * once the server has answered, moves the code to `delivered`. The methods share one connection,
 * opened in serialized mode, so threads can call them side by side.
 */
#include "platform/online/RunOutbox.h"

#include <sqlite3.h>

#include "platform/store/SqliteGuards.h"

namespace engine {

std::unique_ptr<RunOutbox> RunOutbox::Open(const std::string& path, std::string& reason) {
    std::unique_ptr<RunOutbox> outbox(new RunOutbox());
    if (sqlite3_open_v2(path.c_str(), &outbox->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open still leaves a handle that carries the message, except when memory ran
        // out. The destructor closes it as `outbox` goes.
        reason = outbox->db_ ? sqlite3_errmsg(outbox->db_) : "out of memory";
        return nullptr;
    }
    DisarmConnection(outbox->db_);
    // Set before the schema runs: if another connection holds the file's lock, statements wait up
    // to a second instead of failing at once.
    sqlite3_busy_timeout(outbox->db_, 1000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS delivered(id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL "
        "UNIQUE);";
    char* error = nullptr;
    if (sqlite3_exec(outbox->db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        reason = error ? error : "the outbox could not be made";
        sqlite3_free(error);
        return nullptr;
    }
    // IF NOT EXISTS accepts whatever already has the name, so the tables of an existing file are
    // looked at before use.
    for (const char* table : {"outbox", "delivered"}) {
        if (std::string unsafe = UnsafeTableReason(outbox->db_, table); !unsafe.empty()) {
            reason = unsafe;
            return nullptr;
        }
    }
    return outbox;
}

RunOutbox::~RunOutbox() {
    sqlite3_close(db_);
}

bool RunOutbox::Add(const std::string& code) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db_,
        "INSERT INTO outbox(code) SELECT ?1 WHERE NOT EXISTS (SELECT 1 FROM outbox WHERE code = ?1) "
        "AND NOT EXISTS (SELECT 1 FROM delivered WHERE code = ?1)",
        -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    // SQLITE_DONE also comes when the WHERE held the insert back, so a duplicate gives true. If
    // preparing failed, the statement is null and stepping it gives false.
    const bool added = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return added;
}

std::optional<RunOutbox::Item> RunOutbox::Oldest() {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT id, code FROM outbox ORDER BY id LIMIT 1", -1, &statement, nullptr);
    std::optional<Item> item;
    // AUTOINCREMENT does not reuse ids, so the lowest is the first added, and an id handed out
    // cannot come to mean another run.
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        item = Item{sqlite3_column_int64(statement, 0), text ? text : ""};
    }
    sqlite3_finalize(statement);
    return item;
}

void RunOutbox::Delivered(std::int64_t id) {
    // One transaction: a run is either waiting or delivered, whatever ends the process.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The code is copied before its row is deleted. The last statement trims by id: with 1500 the
    // highest, ids up to 500 go and at most 1000 stay.
    for (const char* sql : {"INSERT OR IGNORE INTO delivered(code) SELECT code FROM outbox WHERE id = ?1",
                            "DELETE FROM outbox WHERE id = ?1",
                            "DELETE FROM delivered WHERE id <= (SELECT max(id) FROM delivered) - ?2"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        sqlite3_bind_int64(statement, 1, id);
        // The trimming statement is the one with a second parameter.
        if (sqlite3_bind_parameter_count(statement) >= 2) {
            sqlite3_bind_int(statement, 2, kDeliveredKept);
        }
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

void RunOutbox::ForgetDelivered() {
    sqlite3_exec(db_, "DELETE FROM delivered", nullptr, nullptr, nullptr);
}

std::int64_t RunOutbox::Count() {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT count(*) FROM outbox", -1, &statement, nullptr);
    const std::int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

}  // namespace engine

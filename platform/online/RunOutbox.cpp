#include "platform/online/RunOutbox.h"

#include <sqlite3.h>

#include "platform/store/SqliteGuards.h"

namespace engine {

std::unique_ptr<RunOutbox> RunOutbox::Open(const std::string& path, std::string& reason) {
    std::unique_ptr<RunOutbox> outbox(new RunOutbox());
    if (sqlite3_open_v2(path.c_str(), &outbox->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        reason = outbox->db_ ? sqlite3_errmsg(outbox->db_) : "out of memory";
        return nullptr;
    }
    DisarmConnection(outbox->db_);
    sqlite3_busy_timeout(outbox->db_, 1000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL);";
    char* error = nullptr;
    if (sqlite3_exec(outbox->db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        reason = error ? error : "the outbox could not be made";
        sqlite3_free(error);
        return nullptr;
    }
    if (std::string unsafe = UnsafeTableReason(outbox->db_, "outbox"); !unsafe.empty()) {
        reason = unsafe;
        return nullptr;
    }
    return outbox;
}

RunOutbox::~RunOutbox() {
    sqlite3_close(db_);
}

bool RunOutbox::Add(const std::string& code) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO outbox(code) VALUES(?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    const bool added = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return added;
}

std::optional<RunOutbox::Item> RunOutbox::Oldest() {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT id, code FROM outbox ORDER BY id LIMIT 1", -1, &statement, nullptr);
    std::optional<Item> item;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        item = Item{sqlite3_column_int64(statement, 0), text ? text : ""};
    }
    sqlite3_finalize(statement);
    return item;
}

void RunOutbox::Remove(std::int64_t id) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE id = ?", -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, id);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

std::int64_t RunOutbox::Count() {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT count(*) FROM outbox", -1, &statement, nullptr);
    const std::int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

}  // namespace engine

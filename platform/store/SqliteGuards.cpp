/*
 * Restricts what a SQLite file can make the process do, from three sides. One function sets
 * switches on the open connection, another reads the stored schema for parts that would run when a
 * table is written, and a progress handler compares the clock with a deadline while statements
 * run. The schema check returns a phrase for a log or error message, with an empty string meaning
 * no objection.
 */
#include "platform/store/SqliteGuards.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <sqlite3.h>

namespace engine {
namespace {

// Virtual machine steps between two looks at the clock (a few microseconds of work).
constexpr int kStepsBetweenChecks = 1000;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which
// plain char can hold for non-ASCII bytes.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The first column of every row `sql` yields with `table` bound to its parameter.
std::vector<std::string> TextRows(sqlite3* db, const char* sql, const std::string& table) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // The text is copied before the next step invalidates SQLite's pointer; NULL becomes
            // an empty string, since std::string cannot be built from a null pointer.
            rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    return rows;
}

}  // namespace

void DisarmConnection(sqlite3* db) {
    const int off[] = {SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW,
                       SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, SQLITE_DBCONFIG_TRUSTED_SCHEMA};
    for (const int option : off) {
        sqlite3_db_config(db, option, 0, nullptr);
    }
    // Unlike the options in the loop, this one protects by being on.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

std::string UnsafeTableReason(sqlite3* db, const std::string& table) {
    const auto sql = TextRows(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1", table);
    if (sql.empty()) {
        return "";
    }
    // The schema keeps the definition as its creator typed it, so it is uppercased to let one
    // search find "check" in any case.
    const std::string definition = Upper(sql.front());
    if (definition.rfind("CREATE VIRTUAL", 0) == 0) {
        return "its " + table + " table is a virtual table";
    }
    // A plain substring search, so it errs towards refusal: a column named "checked" is enough to
    // match.
    if (definition.find("CHECK") != std::string::npos) {
        return "its " + table + " table has a check constraint";
    }
    // table_xinfo lists generated columns, which table_info leaves out, and marks them with a
    // nonzero `hidden`.
    if (!TextRows(db, "SELECT name FROM pragma_table_xinfo(?1) WHERE hidden != 0", table).empty()) {
        return "its " + table + " table has computed columns";
    }
    // Indexes SQLite builds itself for PRIMARY KEY or UNIQUE have NULL sql, so a table's own key
    // does not count here.
    const auto indexes = TextRows(
        db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL",
        table);
    if (!indexes.empty()) {
        return "its " + table + " table has an index of its own (" + indexes.front() + ")";
    }
    return "";
}

// SQLite keeps the raw `this`, so the object must stay at its address for as long as the
// connection can run statements.
void StatementDeadline::Attach(sqlite3* db) {
    sqlite3_progress_handler(db, kStepsBetweenChecks, &StatementDeadline::OnProgress, this);
}

// The deadline is a fixed moment shared by every statement until the next call; the steady clock
// keeps changes to the system time from moving it.
void StatementDeadline::Allow(std::chrono::milliseconds duration) {
    deadline_ = std::chrono::steady_clock::now() + duration;
}

// A nonzero result makes SQLite interrupt the running statement.
int StatementDeadline::OnProgress(void* self) {
    return std::chrono::steady_clock::now() > static_cast<StatementDeadline*>(self)->deadline_ ? 1 : 0;
}

}  // namespace engine

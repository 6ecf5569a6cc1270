#pragma once

#include <chrono>
#include <string>

struct sqlite3;

namespace engine {

/// A settings file is data: on `db` nothing stored in it may run code. Triggers and views are off, no
/// extension can be loaded, functions with side effects may not be used by the schema, and the file
/// cannot be changed except through ordinary statements (defensive mode).
void DisarmConnection(sqlite3* db);

/// Why `table` in `db` could run code of its own when written (a check constraint, a computed column,
/// an index the game never makes, a virtual table); empty when it is a plain table or absent.
std::string UnsafeTableReason(sqlite3* db, const std::string& table);

/// A bound on how long a statement may run on one connection: past its deadline a statement stops at
/// its next step and fails as interrupted, so a hostile or huge file cannot hold the game. Attach()
/// once; Allow() before each statement (or group of statements) sets how long from now they may run.
class StatementDeadline {
public:
    void Attach(sqlite3* db);
    void Allow(std::chrono::milliseconds duration);

private:
    static int OnProgress(void* self);

    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace engine

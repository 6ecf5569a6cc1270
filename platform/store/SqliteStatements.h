#pragma once

#include <string>

struct sqlite3_stmt;

namespace engine {

/// The bytes of `column` in the statement's current row as UTF-8 text (a UTF-16 file's text converted),
/// embedded NULs kept; empty for NULL.
std::string ColumnBytes(sqlite3_stmt* statement, int column);

/// Binds a copy of `bytes` as text to parameter `index`.
void BindBytes(sqlite3_stmt* statement, int index, const std::string& bytes);

/// Steps a write statement to its end (outside a transaction, that commits it) and readies it for the
/// next use: reset, bindings cleared. On failure `error` gets the connection's message.
bool RunToEnd(sqlite3_stmt* statement, std::string& error);

}  // namespace engine

#include "platform/store/SqliteStatements.h"

#include <sqlite3.h>

namespace engine {

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    // As UTF-8 text whatever the file's encoding (a UTF-16 file's text is converted); in a UTF-8 file
    // blobs and text that is not valid UTF-8 come as they are stored.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return bytes != nullptr
               ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

void BindBytes(sqlite3_stmt* statement, int index, const std::string& bytes) {
    sqlite3_bind_text(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

bool RunToEnd(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    // A returned row counts as failure too; the message is taken before the reset below makes
    // further calls on the connection.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(sqlite3_db_handle(statement));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

}  // namespace engine

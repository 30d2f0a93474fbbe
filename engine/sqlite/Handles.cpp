/*
 * Frees SQLite handles through their unique_ptr deleters and compiles SQL into statements owned
 * the same way.
 */
#include "engine/sqlite/Handles.h"

#include <sqlite3.h>

namespace engine::sqlite {

void CloseDb::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

void FinalizeStmt::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

void FinishBackup::operator()(sqlite3_backup* backup) const noexcept {
    // The result code is dropped here; SqliteBackups::Handoff needs it, so it releases the handle
    // and calls finish itself.
    sqlite3_backup_finish(backup);
}

Stmt Prepare(sqlite3* db, const char* sql, unsigned flags) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    // Blank or comment-only sql succeeds with raw still null, so the Stmt is empty here too.
    return Stmt(raw);
}

}  // namespace engine::sqlite

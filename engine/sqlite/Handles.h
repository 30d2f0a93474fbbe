#pragma once
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_backup;

namespace engine::sqlite {

// One owner per C handle. A connection is closed with sqlite3_close_v2, which waits for the
// connection's statements and backups to end: whichever is released first, nothing leaks and
// nothing is used after it is freed.
struct CloseDb {
    void operator()(sqlite3* db) const noexcept;
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const noexcept;
};
struct FinishBackup {
    void operator()(sqlite3_backup* backup) const noexcept;
};

using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;
using Backup = std::unique_ptr<sqlite3_backup, FinishBackup>;

// Prepares sql on db; empty (with db's error message set) when it cannot.
Stmt Prepare(sqlite3* db, const char* sql, unsigned flags = 0);

}  // namespace engine::sqlite

#include "store/sqlite_database.h"

#include <sqlite3.h>

#include "text/charset.h"

namespace {

// Bounds of what one statement may build or read. Our statements are a few
// hundred bytes with a handful of values; a stored history is well under
// the longest value.
constexpr int kLongestValue = 16 * 1024 * 1024;
constexpr int kLongestSql = 64 * 1024;
constexpr int kMostColumns = 64;
constexpr int kDeepestExpression = 64;
constexpr int kMostCompoundTerms = 8;
constexpr int kMostProgramSteps = 50000;
constexpr int kMostFunctionArguments = 8;
constexpr int kLongestPattern = 256;
constexpr int kMostParameters = 32;

// The file may come from anyone (--database names any file), so its schema
// is input, not code: no view runs, no function that is not harmless runs
// from it, it cannot be written around SQLite's own checks, and no
// statement grows past the bounds above. A file with triggers on our
// tables is refused when opened (watch_file_check.h).
void distrustSchema(sqlite3* connection) {
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, kLongestValue);
    sqlite3_limit(connection, SQLITE_LIMIT_SQL_LENGTH, kLongestSql);
    sqlite3_limit(connection, SQLITE_LIMIT_COLUMN, kMostColumns);
    sqlite3_limit(connection, SQLITE_LIMIT_EXPR_DEPTH, kDeepestExpression);
    sqlite3_limit(connection, SQLITE_LIMIT_COMPOUND_SELECT, kMostCompoundTerms);
    sqlite3_limit(connection, SQLITE_LIMIT_VDBE_OP, kMostProgramSteps);
    sqlite3_limit(connection, SQLITE_LIMIT_FUNCTION_ARG, kMostFunctionArguments);
    sqlite3_limit(connection, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(connection, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kLongestPattern);
    sqlite3_limit(connection, SQLITE_LIMIT_VARIABLE_NUMBER, kMostParameters);
    sqlite3_limit(connection, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    sqlite3_limit(connection, SQLITE_LIMIT_WORKER_THREADS, 0);
}

}  // namespace

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(connection_); }

bool SqliteDatabase::open(const std::filesystem::path& path, int flags) {
    close();
    // A library built single-threaded cannot share one connection between
    // the window thread and the tracking worker.
    if (sqlite3_threadsafe() == 0) return false;
    // A link put in the place of follow.db, or of a folder on its way, is
    // never followed to someone else's file.
    int rc = sqlite3_open_v2(path.c_str(), &connection_,
                             flags | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) distrustSchema(connection_);
    return rc == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const std::string& sql, bool& ok) {
    sqlite3_stmt* statement = nullptr;
    ok = connection_ != nullptr && sqlite3_prepare_v2(connection_, gbkToUtf8(sql).c_str(), -1,
                                                      &statement, nullptr) == SQLITE_OK;
    return SqliteStatement(statement);
}

std::string SqliteDatabase::lastErrorMessage() const { return sqlite3_errmsg(connection_); }

int SqliteDatabase::lastErrorCode() const { return sqlite3_errcode(connection_) & 0xFF; }

int SqliteDatabase::changes() const {
    return connection_ != nullptr ? sqlite3_changes(connection_) : 0;
}

void SqliteDatabase::setBusyTimeout(std::chrono::milliseconds wait) {
    sqlite3_busy_timeout(connection_, static_cast<int>(wait.count()));
}

bool SqliteDatabase::isReadOnly() const {
    return connection_ != nullptr && sqlite3_db_readonly(connection_, "main") == 1;
}

void SqliteDatabase::close() {
    sqlite3_close_v2(connection_);
    connection_ = nullptr;
}

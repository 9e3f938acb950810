#include "store/sqlite_database.h"

#include <sqlite3.h>

#include "text/charset.h"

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

// A lock on a database file held by a connection of its own, as another
// program inside a transaction would hold it: a write lock leaves the file
// readable, an exclusive one stops readers too; every other writer waits or
// fails as busy until release.
#pragma once

#include <sqlite3.h>

#include <filesystem>

class SqliteWriteLock {
  public:
    // Returns once the lock is held; `locked()` tells whether it could be.
    explicit SqliteWriteLock(const std::filesystem::path& file, bool blockReaders = false) {
        if (sqlite3_open_v2(file.c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK)
            locked_ =
                sqlite3_exec(connection_, blockReaders ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~SqliteWriteLock() { release(); }
    SqliteWriteLock(const SqliteWriteLock&) = delete;
    SqliteWriteLock& operator=(const SqliteWriteLock&) = delete;

    bool locked() const { return locked_; }

    // Ends the transaction without a change; safe to call twice.
    void release() {
        if (!connection_) return;
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(connection_);
        connection_ = nullptr;
        locked_ = false;
    }

  private:
    sqlite3* connection_ = nullptr;
    bool locked_ = false;
};

// One SQLite connection. Paths are native file names, handed to the library
// as the system names them; SQL goes in as GBK and is handed over as UTF-8;
// the library's error messages come back unconverted.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "store/sqlite_statement.h"

struct sqlite3;

// Read-write without create: a missing file is never made.
inline constexpr int kOpenReadWrite = 2;

class SqliteDatabase {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Returns true when the file at `path` opened. The connection is always
    // serialized, so it may be shared between threads; a connection held from
    // an earlier open is closed first. A path that holds a symbolic link,
    // the file's own name or any folder on the way, is not opened. When the
    // library was built without thread support nothing is opened and the
    // result is false.
    bool open(const std::filesystem::path& path, int flags = kOpenReadWrite);

    // Returns the first statement of `sql` compiled; `ok` is false and the
    // statement not prepared when compiling failed or nothing is open.
    // Whatever follows the first statement is ignored.
    SqliteStatement prepare(const std::string& sql, bool& ok);

    // Returns the connection's current error message as the library wrote it
    // (UTF-8).
    std::string lastErrorMessage() const;

    // Returns the library's primary result code of the last failed call on
    // the connection (SQLITE_BUSY, SQLITE_NOTADB, ...); meaningless while
    // nothing is open.
    int lastErrorCode() const;

    // Returns the rows the latest finished insert, update or delete on the
    // connection changed; 0 while nothing is open.
    int changes() const;

    // How long a statement waits for a lock that another connection or
    // process holds before it fails as busy. Without it a locked file fails
    // at once and the write is lost.
    void setBusyTimeout(std::chrono::milliseconds wait);

    // Returns true when the file was opened for reading only although
    // writing was asked for (a file the process may not write).
    bool isReadOnly() const;

    // Closes the connection; every later prepare fails.
    void close();

  private:
    sqlite3* connection_ = nullptr;
};

// One prepared statement of the watch database. Texts go in and come out as
// GBK; the statement converts them to and from the library's UTF-8.
#pragma once

#include <string>

struct sqlite3_stmt;

class SqliteStatement {
  public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isPrepared() const { return statement_ != nullptr; }

    // Returns true when the value was bound to the parameter called `name`
    // ("@exp", prefix included); false when nothing is prepared or the
    // statement has no such parameter.
    bool bindText(const std::string& name, const std::string& value);
    // As bindText, the value UTF-8 and bound as it is.
    bool bindUtf8(const std::string& name, const std::string& utf8);

    // Returns the library's result code of one step (100 a row, 101 done,
    // anything else an error); 1 (SQLITE_ERROR) when nothing is prepared.
    int step();

    // Returns true when one step produced a row; false when nothing is
    // prepared, when the rows are done and on any error.
    bool stepHasRow();

    // Returns the number of result columns; 0 when nothing is prepared.
    int columnCount() const;

    // Returns column `index` (from 0) of the current row; empty for NULL,
    // for an index out of range and when nothing is prepared.
    std::string columnText(int index) const;
    // As columnText, the text as the library holds it (UTF-8).
    std::string columnUtf8(int index) const;

    // Returns the library's result code of releasing the statement; 0 when
    // nothing was prepared. The statement is not prepared afterwards.
    int finalize();

  private:
    sqlite3_stmt* statement_ = nullptr;
};

/*
 * Owns one sqlite3_stmt and releases it in finalize, which the destructor and move assignment
 * call. The GBK methods convert and hand over to the UTF-8 ones. Every call on an empty statement
 * returns a neutral value.
 */
#include "store/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

#include "text/charset.h"

SqliteStatement::~SqliteStatement() { finalize(); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        finalize();
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

bool SqliteStatement::bindText(const std::string& name, const std::string& value) {
    return bindUtf8(name, gbkToUtf8(value));
}

bool SqliteStatement::bindUtf8(const std::string& name, const std::string& utf8) {
    if (statement_ == nullptr) return false;
    // A name the statement lacks gives index 0, which the bind rejects, so the result is false.
    int index = sqlite3_bind_parameter_index(statement_, gbkToUtf8(name).c_str());
    // SQLITE_TRANSIENT makes the library copy the bytes, so utf8 may go away after the call.
    return sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

int SqliteStatement::step() {
    if (statement_ == nullptr) return SQLITE_ERROR;
    return sqlite3_step(statement_);
}

bool SqliteStatement::stepHasRow() { return statement_ != nullptr && step() == SQLITE_ROW; }

int SqliteStatement::columnCount() const {
    if (statement_ == nullptr) return 0;
    return sqlite3_column_count(statement_);
}

std::string SqliteStatement::columnText(int index) const { return utf8ToGbk(columnUtf8(index)); }

std::string SqliteStatement::columnUtf8(int index) const {
    if (statement_ == nullptr) return {};
    const unsigned char* text = sqlite3_column_text(statement_, index);
    if (text == nullptr) return {};
    // Read after column_text, so the length is that of the UTF-8 text just returned.
    int bytes = sqlite3_column_bytes(statement_, index);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

int SqliteStatement::finalize() {
    if (statement_ == nullptr) return SQLITE_OK;
    // The pointer is cleared first, so a second call returns SQLITE_OK.
    return sqlite3_finalize(std::exchange(statement_, nullptr));
}

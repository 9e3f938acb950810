#include "store/watch_file_check.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "store/watch_tables.h"
#include "text/charset.h"

namespace {

constexpr int kNameColumn = 1;  // of PRAGMA table_info

// Why a statement failed; nullopt when it only met a lock held elsewhere.
std::optional<WatchFileProblem> failureProblem(const SqliteDatabase& database) {
    std::string reason = utf8ToGbk(database.lastErrorMessage());
    switch (database.lastErrorCode()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return std::nullopt;
        case SQLITE_NOTADB:
            return WatchFileProblem{WatchFileFault::NotADatabase, std::move(reason)};
        case SQLITE_CORRUPT:
            return WatchFileProblem{WatchFileFault::Damaged, std::move(reason)};
        default:
            return WatchFileProblem{WatchFileFault::Unreadable, std::move(reason)};
    }
}

// Runs a read-only statement and returns its first column of every row;
// nullopt with `problem` set (or left empty for a lock) when it failed.
std::optional<std::vector<std::string>> firstColumn(SqliteDatabase& database,
                                                    const std::string& sql, int column,
                                                    std::optional<WatchFileProblem>& problem) {
    bool ok = false;
    SqliteStatement statement = database.prepare(sql, ok);
    std::vector<std::string> texts;
    int rc = SQLITE_ERROR;
    if (ok) {
        while ((rc = statement.step()) == SQLITE_ROW) texts.push_back(statement.columnText(column));
    }
    statement.finalize();
    if (ok && rc == SQLITE_DONE) return texts;
    problem = failureProblem(database);
    return std::nullopt;
}

std::string systemReason(int error) { return utf8ToGbk(std::strerror(error)); }

// Returns the first of `table`'s problems: not a plain table (a view, a
// virtual table), or a trigger or a view on it; nullopt when there is none
// or the schema cannot be read (the checks after this one say why). Read
// from the schema's own rows, so nothing the file declares runs.
std::optional<WatchFileProblem> tableProblem(SqliteDatabase& database, const char* table) {
    bool ok = false;
    SqliteStatement objects = database.prepare(
        "select type, name, upper(substr(sql, 1, 14)) = 'CREATE VIRTUAL', "
        "type = 'trigger' and tbl_name = @name or type = 'view' and instr(sql, @name) > 0 "
        "from sqlite_master where name = @name or tbl_name = @name or type = 'view'",
        ok);
    objects.bindUtf8("@name", table);
    std::optional<WatchFileProblem> problem;
    while (ok && !problem && objects.stepHasRow()) {
        const bool itself = objects.columnUtf8(1) == table;
        if (itself && (objects.columnUtf8(0) != "table" || objects.columnUtf8(2) == "1"))
            problem = {WatchFileFault::NotAPlainTable, utf8ToGbk(table)};
        else if (objects.columnUtf8(3) == "1")
            problem = {WatchFileFault::TriggerOrView, utf8ToGbk(table)};
    }
    objects.finalize();
    return problem;
}

std::optional<WatchFileProblem> schemaProblem(SqliteDatabase& database) {
    for (const char* table : kWatchTables)
        if (std::optional<WatchFileProblem> problem = tableProblem(database, table)) return problem;
    return std::nullopt;
}

}  // namespace

WatchFileCheck checkWatchFile(SqliteDatabase& database, const std::filesystem::path& file) {
    std::optional<WatchFileProblem> problem = schemaProblem(database);
    if (problem) return {WatchFileFitness::Unusable, *problem};
    const auto columns =
        firstColumn(database, gbk("PRAGMA table_info(\"关注\")"), kNameColumn, problem);
    if (!columns && problem) return {WatchFileFitness::Unusable, *problem};
    if (columns && *columns != std::vector<std::string>{"time", "home", "exp", "msg"})
        return {WatchFileFitness::Unusable, {WatchFileFault::NoWatchTable, {}}};
    const auto verdict = firstColumn(database, "PRAGMA quick_check", 0, problem);
    if (!verdict && problem) return {WatchFileFitness::Unusable, *problem};
    if (verdict && (verdict->empty() || verdict->front() != "ok"))
        return {WatchFileFitness::Unusable,
                {WatchFileFault::Damaged, verdict->empty() ? std::string() : verdict->front()}};
    if (database.isReadOnly())
        return {WatchFileFitness::ReadOnly, {WatchFileFault::ReadOnlyFile, {}}};
    if (::access(file.c_str(), W_OK) != 0)
        return {WatchFileFitness::ReadOnly, {WatchFileFault::FileNotWritable, systemReason(errno)}};
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0)
        return {WatchFileFitness::ReadOnly,
                {WatchFileFault::FolderNotWritable, systemReason(errno)}};
    return {};
}

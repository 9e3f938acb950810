// What follow.db is fit for, found out once when the store opens it. A file
// that merely exists is not enough: it may be some other file, damaged, a
// database without table 关注, or one this user cannot write.
#pragma once

#include <filesystem>
#include <string>

#include "store/sqlite_database.h"

enum class WatchFileFitness {
    Usable,
    ReadOnly,  // the list can be shown; no change can be kept
    Unusable,  // treated as if the file were missing
};

// What is wrong with follow.db; the caller words it.
enum class WatchFileFault {
    None,
    NotADatabase,       // reason: the database's
    Damaged,            // reason: the database's, or the integrity check's verdict
    Unreadable,         // reason: the database's
    NoWatchTable,       // no table 关注 with its four columns
    NotAPlainTable,     // reason: our table that is a view or a virtual table here
    TriggerOrView,      // reason: our table that a trigger or a view is on
    ReadOnlyFile,       // the database opened it read-only
    FileNotWritable,    // reason: the system's
    FolderNotWritable,  // reason: the system's
};

struct WatchFileProblem {
    WatchFileFault fault = WatchFileFault::None;
    std::string reason;  // GBK, the database's or the system's own words
    bool operator==(const WatchFileProblem&) const = default;
};

struct WatchFileCheck {
    WatchFileFitness fitness = WatchFileFitness::Usable;
    WatchFileProblem problem;  // fault None when usable
};

// Checks the open connection to `file`: a database, not damaged, each of
// our tables (watch_tables.h) absent or a plain table that no trigger or
// view is on, table 关注
// with the columns time, home, exp, msg in this order, writable together
// with its folder (the rollback journal is made there). Reads only; a lock
// held elsewhere that stops a check counts as usable, since the file is
// then in use, not broken.
WatchFileCheck checkWatchFile(SqliteDatabase& database, const std::filesystem::path& file);

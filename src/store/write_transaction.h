// One write on follow.db as a transaction of its own that asks for the
// write lock before anything else. A plain statement takes a read lock
// first and then the write lock; when another connection is writing, SQLite
// fails such a statement at once (waiting could deadlock), so the busy
// time-out would not help. Asking for the write lock first waits as long
// as the connection's busy time-out allows. The rollback journal stays.
#pragma once

#include <string>
#include <vector>

#include "store/sqlite_database.h"

struct WriteOutcome {
    int rc = 1;         // the statement's step result, or the failed BEGIN's or COMMIT's
    std::string error;  // the library's message (UTF-8) when rc is not 101
};

// Steps `statement` (prepared on `database`, values bound) once inside
// BEGIN IMMEDIATE ... COMMIT; on any failure the transaction is rolled
// back. The statement is finalized on every path.
WriteOutcome stepInWriteTransaction(SqliteDatabase& database, SqliteStatement& statement);

// As above for several statements, stepped in order in one transaction:
// either all of them are kept or none.
WriteOutcome stepInWriteTransaction(SqliteDatabase& database,
                                    const std::vector<SqliteStatement*>& statements);

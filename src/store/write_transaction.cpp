/*
 * Wraps one or more prepared statements in a BEGIN IMMEDIATE transaction, stepping each once and
 * committing only when every step reports done, else rolling back.
 */
#include "store/write_transaction.h"

#include <sqlite3.h>

namespace {

int execute(SqliteDatabase& database, const char* sql) {
    bool ok = false;
    SqliteStatement statement = database.prepare(sql, ok);
    const int rc = statement.step();
    statement.finalize();
    return rc;
}

}  // namespace

WriteOutcome stepInWriteTransaction(SqliteDatabase& database, SqliteStatement& statement) {
    return stepInWriteTransaction(database, std::vector<SqliteStatement*>{&statement});
}

WriteOutcome stepInWriteTransaction(SqliteDatabase& database,
                                    const std::vector<SqliteStatement*>& statements) {
    WriteOutcome outcome;
    outcome.rc = execute(database, "BEGIN IMMEDIATE");
    if (outcome.rc != SQLITE_DONE) {
        outcome.error = database.lastErrorMessage();
        // Finalized here too, so every statement is finalized on every path.
        for (SqliteStatement* statement : statements) statement->finalize();
        return outcome;
    }
    for (SqliteStatement* statement : statements) {
        // After the first failure the rest are only finalized: with three statements and the
        // second failing, the third never runs and rc keeps the second's code.
        if (outcome.rc == SQLITE_DONE) {
            outcome.rc = statement->step();
            if (outcome.rc != SQLITE_DONE) outcome.error = database.lastErrorMessage();
        }
        statement->finalize();
    }
    if (outcome.rc == SQLITE_DONE) {
        outcome.rc = execute(database, "COMMIT");
        if (outcome.rc != SQLITE_DONE) outcome.error = database.lastErrorMessage();
    }
    // ROLLBACK's own result is ignored, so the first failure's code and message stand.
    if (outcome.rc != SQLITE_DONE) execute(database, "ROLLBACK");
    return outcome;
}

#include "store/write_transaction.h"

namespace {

constexpr int kStepDone = 101;

int execute(SqliteDatabase& database, const char* sql) {
    bool ok = false;
    SqliteStatement statement = database.prepare(sql, ok);
    const int rc = statement.step();
    statement.finalize();
    return rc;
}

}  // namespace

WriteOutcome stepInWriteTransaction(SqliteDatabase& database, SqliteStatement& statement) {
    WriteOutcome outcome;
    outcome.rc = execute(database, "BEGIN IMMEDIATE");
    if (outcome.rc != kStepDone) {
        outcome.error = database.lastErrorMessage();
        statement.finalize();
        return outcome;
    }
    outcome.rc = statement.step();
    if (outcome.rc != kStepDone) outcome.error = database.lastErrorMessage();
    statement.finalize();
    if (outcome.rc == kStepDone) {
        outcome.rc = execute(database, "COMMIT");
        if (outcome.rc != kStepDone) outcome.error = database.lastErrorMessage();
    }
    if (outcome.rc != kStepDone) execute(database, "ROLLBACK");
    return outcome;
}

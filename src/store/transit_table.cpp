/*
 * Guards, reads and writes table 时效. transitTableFits accepts only no table, or a plain one
 * without triggers whose columns match kColumns. makeTransitTable creates the table and its signed
 * index. transitWrites only prepares and binds statements, one upsert per record and a final trim,
 * for the caller to step in its own write transaction.
 */
#include "store/transit_table.h"

#include <sqlite3.h>

#include <utility>

#include "text/charset.h"

namespace {

// Of PRAGMA table_info.
constexpr int kNameColumn = 1;
constexpr int kKeyColumn = 5;

const std::vector<std::pair<std::string, std::string>> kColumns = {
    {"exp", "1"}, {"home", "0"}, {"origin", "0"}, {"shipped", "0"}, {"signed", "0"}};

// The first column of the first row `sql` (UTF-8, one value bound to
// @name) gives; empty when none.
std::string firstValue(SqliteDatabase& database, const std::string& sql, bool& found) {
    bool ok = false;
    SqliteStatement statement = database.prepare(gbk(sql), ok);
    // Both queries passed to this function name the table through @name.
    statement.bindUtf8("@name", "时效");
    found = ok && statement.stepHasRow();
    std::string value = found ? statement.columnUtf8(0) : std::string();
    statement.finalize();
    return value;
}

}  // namespace

bool transitTableFits(SqliteDatabase& database) {
    bool exists = false;
    const std::string type =
        firstValue(database, "select type from sqlite_master where name=@name", exists);
    if (!exists) return true;
    if (type != "table") return false;
    // A trigger on it would write where this program never meant to.
    bool triggered = false;
    // Only whether a row exists matters; the name read is dropped.
    firstValue(database, "select name from sqlite_master where type='trigger' and tbl_name=@name",
               triggered);
    if (triggered) return false;
    bool ok = false;
    SqliteStatement columns = database.prepare(gbk("PRAGMA table_info(\"时效\")"), ok);
    std::vector<std::pair<std::string, std::string>> found;
    while (ok && columns.stepHasRow())
        found.emplace_back(columns.columnUtf8(kNameColumn), columns.columnUtf8(kKeyColumn));
    columns.finalize();
    return found == kColumns;
}

std::vector<TransitRecord> readTransitRecords(SqliteDatabase& database) {
    std::vector<TransitRecord> records;
    if (!transitTableFits(database)) return records;
    bool ok = false;
    SqliteStatement statement = database.prepare(
        gbk("select exp,home,origin,shipped,signed from 时效 order by signed"), ok);
    while (ok && statement.stepHasRow())
        records.push_back({statement.columnText(0), statement.columnText(1),
                           statement.columnText(2), statement.columnText(3),
                           statement.columnText(4)});
    statement.finalize();
    return records;
}

bool makeTransitTable(SqliteDatabase& database, std::string& error) {
    bool ok = false;
    SqliteStatement statement = database.prepare(
        gbk("create table if not exists 时效 (exp text primary key, home text not null, "
            "origin text not null, shipped text not null, signed text not null)"),
        ok);
    const int rc = statement.step();
    statement.finalize();
    // The index is made only after the table exists. A failed prepare leaves step running on an
    // empty statement, which returns SQLITE_ERROR, so both failures reach the error branch.
    if (ok && rc == SQLITE_DONE) {
        SqliteStatement index =
            database.prepare(gbk("create index if not exists 时效_signed on 时效 (signed)"), ok);
        const int indexed = index.step();
        index.finalize();
        if (ok && indexed == SQLITE_DONE) return true;
    }
    error = database.lastErrorMessage();
    return false;
}

std::vector<SqliteStatement> transitWrites(SqliteDatabase& database,
                                           const std::vector<TransitRecord>& records, bool& ok,
                                           std::size_t kept) {
    std::vector<SqliteStatement> statements;
    ok = true;
    for (const TransitRecord& record : records) {
        bool prepared = false;
        SqliteStatement upsert = database.prepare(
            gbk("insert into 时效 (exp,home,origin,shipped,signed) "
                "values (@exp,@home,@origin,@shipped,@signed) on conflict(exp) do update set "
                "home=excluded.home, origin=excluded.origin, shipped=excluded.shipped, "
                "signed=excluded.signed where excluded.signed >= 时效.signed"),
            prepared);
        // Once any prepare fails ok stays false, yet the statement is still added, so there is one
        // statement for each record plus the trim.
        ok = ok && prepared;
        upsert.bindText("@exp", record.waybill);
        upsert.bindText("@home", record.company);
        upsert.bindText("@origin", record.origin);
        upsert.bindText("@shipped", record.shipped);
        upsert.bindText("@signed", record.signedAt);
        statements.push_back(std::move(upsert));
    }
    bool prepared = false;
    // Deletes the oldest rows past kept. With 200005 rows and kept 200000 the limit is 5; with 10
    // rows max gives 0 and nothing goes. rowid breaks ties between equal signing times.
    SqliteStatement trim = database.prepare(
        gbk("delete from 时效 where rowid in (select rowid from 时效 order by signed, rowid "
            "limit max(0, (select count(*) from 时效) - " +
            std::to_string(kept) + "))"),
        prepared);
    ok = ok && prepared;
    // It comes last, so when the statements are stepped in order it counts the rows the upserts
    // just added.
    statements.push_back(std::move(trim));
    return statements;
}

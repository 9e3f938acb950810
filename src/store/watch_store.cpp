/*
 * Opens one list file, judges it with checkWatchFile, and serves reads and writes of table 关注 and
 * of the tables beside it: 备注 for names, 提醒 for noticed steps, and the transit records through the
 * transit helpers. openFile stores the usable path and any write refusal together under
 * openedMutex_. Each write asks writeRefusal() before it prepares any SQL, so a read-only list
 * refuses every change the same way. readWatchListApart and HistoryWriter open connections of
 * their own from the stored path with the worker's busy wait. Until openFile has set a path, they
 * report no store.
 */
#include "store/watch_store.h"

#include <sqlite3.h>

#include "store/write_transaction.h"
#include "text/charset.h"
#include "text/date_time_format.h"

namespace {

constexpr int kMsgColumn = 3;
// Read only in the query that joins 备注; the plain query has four columns.
constexpr int kListedNameColumn = 4;  // of the list's read

// Style and parts of the stored time text: date, two blanks, time.
constexpr int kStoredTimeStyle = 1;
constexpr int kStoredTimeParts = 0;

// Of PRAGMA table_info.
constexpr int kNameColumn = 1;
constexpr int kKeyColumn = 5;

// The tables this program makes beside 关注 (UTF-8).
constexpr const char* kNamesTable = "备注";
constexpr const char* kNoticesTable = "提醒";

// Paths are reported in GBK, like the reasons.
std::string fileText(const std::filesystem::path& file) { return utf8ToGbk(file.string()); }

std::string databaseReason(const SqliteDatabase& database) {
    return utf8ToGbk(database.lastErrorMessage());
}

// Only the reason is filled; the other two fields stay empty.
WriteFailure databaseFailure(const std::string& utf8) {
    return {WriteFault::Database, {}, {}, utf8ToGbk(utf8)};
}

// Prepares one write with its values (UTF-8) bound.
SqliteStatement prepareWrite(SqliteDatabase& database, const std::string& sql,
                             const std::map<std::string, std::string>& values, bool& ok) {
    SqliteStatement statement = database.prepare(gbk(sql), ok);
    // Only the prepare sets `ok`; a failed bind is not reported here.
    for (const auto& [name, value] : values) statement.bindUtf8(name, value);
    return statement;
}

WriteOutcome runWrite(SqliteDatabase& database, const std::string& sql,
                      const std::map<std::string, std::string>& values) {
    bool ok = false;
    SqliteStatement statement = prepareWrite(database, sql, values, ok);
    // A failed prepare yields rc 1 (SQLITE_ERROR) with the database's message, so callers that
    // compare with SQLITE_DONE treat it as a failed write.
    if (!ok) return {1, database.lastErrorMessage()};
    return stepInWriteTransaction(database, statement);
}

// True when there is no table `table` yet or it is the one this program
// makes: columns exp, the key, and `valueColumn`.
bool tableFits(SqliteDatabase& database, const char* table, const char* valueColumn) {
    bool ok = false;
    SqliteStatement kind = prepareWrite(database, "select type from sqlite_master where name=@name",
                                        {{"@name", table}}, ok);
    // A failed prepare counts as "no such table", so tableFits then returns true.
    const bool exists = ok && kind.stepHasRow();
    const std::string type = exists ? kind.columnUtf8(0) : std::string();
    kind.finalize();
    if (!exists) return true;
    // A view, index or trigger under that name is someone else's object, never ours.
    if (type != "table") return false;
    SqliteStatement columns =
        database.prepare(gbk(std::string("PRAGMA table_info(\"") + table + "\")"), ok);
    std::vector<std::pair<std::string, std::string>> found;  // name, key position
    while (ok && columns.stepHasRow())
        found.emplace_back(columns.columnUtf8(kNameColumn), columns.columnUtf8(kKeyColumn));
    columns.finalize();
    return found ==
           std::vector<std::pair<std::string, std::string>>{{"exp", "1"}, {valueColumn, "0"}};
}

// True when the table `table` is there and the one this program makes.
bool ownTableHeld(SqliteDatabase& database, const char* table, const char* valueColumn) {
    bool ok = false;
    SqliteStatement kind = prepareWrite(database, "select 1 from sqlite_master where name=@name",
                                        {{"@name", table}}, ok);
    const bool exists = ok && kind.stepHasRow();
    kind.finalize();
    // Unlike tableFits, an absent table gives false here, so the list is joined with 备注 only when
    // the table exists.
    return exists && tableFits(database, table, valueColumn);
}

// Returns the rows of 关注 in table order, each with its name when
// `namesFit`; nullopt with `failure` set (when `usable`, or when the read
// failed part way) when they cannot be read completely. A name is looked up
// for each listed parcel, so a 备注 of any size costs only its lookups.
std::optional<std::vector<StoredWatch>> readList(SqliteDatabase& database, bool namesFit,
                                                 bool usable, std::string* failure) {
    bool ok = false;
    // The correlated subquery looks up one name for each row of 关注, so the cost follows the list,
    // not the size of 备注.
    SqliteStatement statement = database.prepare(
        gbk(namesFit ? "select w.time, w.home, w.exp, w.msg, "
                       "(select n.name from 备注 n where n.exp = w.exp) from 关注 w"
                     : "select time, home, exp, msg from 关注"),
        ok);
    if (!statement.isPrepared()) {
        // When no file is open, a failed prepare leaves `failure` untouched: there is no database
        // reason worth reporting.
        if (failure && usable) *failure = databaseReason(database);
        return std::nullopt;
    }
    std::vector<StoredWatch> rows;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
        rows.push_back({statement.columnText(0), statement.columnText(1), statement.columnText(2),
                        statement.columnText(kMsgColumn),
                        namesFit ? statement.columnUtf8(kListedNameColumn) : std::string()});
    }
    statement.finalize();
    // A busy lock or an error ends the read early; the rows read so far are dropped, so a list is
    // never returned half complete.
    if (rc != SQLITE_DONE) {
        if (failure) *failure = databaseReason(database);
        return std::nullopt;
    }
    return rows;
}

}  // namespace

StoreOpening WatchStore::open(const std::filesystem::path& runDirectory) {
    return openFile(runDirectory / "follow.db");
}

StoreOpening WatchStore::openFile(const std::filesystem::path& file) {
    StoreOpening opening{StoreHealth::Usable, fileText(file), {}};
    std::filesystem::path usable;
    WriteFailure refusal;
    // When the open fails, `usable` stays empty, so the stored path is cleared below and later
    // writers see no store.
    if (!database_.open(file, kOpenReadWrite)) {
        opening.health = StoreHealth::Missing;
    } else {
        // The busy timeout is set before the check, so the check waits for a lock held elsewhere
        // instead of failing at once.
        database_.setBusyTimeout(waits_.windowThread);
        const WatchFileCheck check = checkWatchFile(database_, file);
        opening.problem = check.problem;
        if (check.fitness == WatchFileFitness::Unusable) {
            // The connection is closed, so later calls on database_ run against no open database.
            database_.close();
            opening.health = StoreHealth::Unusable;
        } else {
            usable = file;
            if (check.fitness == WatchFileFitness::ReadOnly) {
                opening.health = StoreHealth::ReadOnly;
                // The check's problem travels inside the refusal, so every refused write can give
                // the same reason.
                refusal = {WriteFault::ReadOnly, opening.file, check.problem, {}};
            }
        }
    }
    // Path and refusal are replaced together under the lock on every call, so other threads never
    // see a path paired with the previous file's refusal.
    const std::lock_guard<std::mutex> lock(openedMutex_);
    file_ = usable;
    writeRefusal_ = refusal;
    return opening;
}

WriteFailure WatchStore::writeRefusal() const {
    const std::lock_guard<std::mutex> lock(openedMutex_);
    return writeRefusal_;
}

std::optional<std::vector<StoredWatch>> WatchStore::readWatchList(std::string* failure) {
    bool usable = false;
    {
        const std::lock_guard<std::mutex> lock(openedMutex_);
        usable = !file_.empty();
    }
    return readList(database_, ownTableHeld(database_, kNamesTable, "name"), usable, failure);
}

std::optional<std::vector<StoredWatch>> WatchStore::readWatchListApart(std::string* failure) const {
    std::filesystem::path file;
    {
        const std::lock_guard<std::mutex> lock(openedMutex_);
        file = file_;
    }
    SqliteDatabase database;
    // An empty path returns nullopt without a reason; only a failed open of a known file sets
    // `failure`.
    if (file.empty() || !database.open(file, kOpenReadWrite)) {
        if (failure && !file.empty()) *failure = databaseReason(database);
        return std::nullopt;
    }
    database.setBusyTimeout(waits_.worker);
    // A file exists here, so any read failure is reported.
    return readList(database, ownTableHeld(database, kNamesTable, "name"), true, failure);
}

WatchChangeOutcome WatchStore::addWatch(const std::string& company, const std::string& waybill,
                                        const std::string& history, std::optional<DateTime> added) {
    if (WriteFailure refusal = writeRefusal(); refusal.failed())
        return {WatchChange::Refused, std::move(refusal)};
    bool ok = false;
    SqliteStatement statement = database_.prepare(
        gbk("insert into 关注 (time,home,exp,msg) values (@time,@home,@exp,@msg)"), ok);
    // A failed prepare is NotRun with no failure, unlike a failed step.
    if (!ok) return {WatchChange::NotRun, {}};
    // The time defaults to now, written in the stored style with the store's 12/24-hour setting.
    statement.bindText("@time", formatDateTime(added.value_or(systemLocalNow()), kStoredTimeStyle,
                                               kStoredTimeParts, hour24_));
    statement.bindText("@home", company);
    statement.bindText("@exp", waybill);
    statement.bindText("@msg", history);
    const WriteOutcome write = stepInWriteTransaction(database_, statement);
    if (write.rc == SQLITE_DONE) return {WatchChange::Done, {}};
    // The error text tells a unique-constraint clash, such as a waybill already in the list, apart
    // from other failures.
    if (write.error.find("UNIQUE constraint failed") != std::string::npos)
        return {WatchChange::Duplicate, databaseFailure(write.error)};
    return {WatchChange::Failed, databaseFailure(write.error)};
}

WatchChangeOutcome WatchStore::removeWatch(const std::string& waybill) {
    if (WriteFailure refusal = writeRefusal(); refusal.failed())
        return {WatchChange::Refused, std::move(refusal)};
    bool ok = false;
    SqliteStatement row = database_.prepare(gbk("DELETE FROM 关注 where exp=@exp"), ok);
    if (!ok) return {WatchChange::NotRun, {}};
    row.bindText("@exp", waybill);
    // All statements run in one transaction, so the row, its name and its noticed step are removed
    // together or not at all.
    std::vector<SqliteStatement*> statements{&row};
    SqliteStatement name;
    // A foreign 备注 is skipped, so its rows are kept; only our own table is cleaned.
    if (ownTableFits(kNamesTable, "name")) {
        bool named = false;
        name = prepareWrite(database_, "delete from 备注 where exp=@exp",
                            {{"@exp", gbkToUtf8(waybill)}}, named);
        // No table of names yet: there is no name to delete.
        if (named) statements.push_back(&name);
    }
    SqliteStatement noticed;
    if (ownTableFits(kNoticesTable, "step")) {
        bool found = false;
        noticed = prepareWrite(database_, "delete from 提醒 where exp=@exp",
                               {{"@exp", gbkToUtf8(waybill)}}, found);
        if (found) statements.push_back(&noticed);
    }
    const WriteOutcome write = stepInWriteTransaction(database_, statements);
    if (write.rc == SQLITE_DONE) return {WatchChange::Done, {}};
    return {WatchChange::Failed, databaseFailure(write.error)};
}

bool WatchStore::isWatched(const std::string& waybill) {
    bool ok = false;
    SqliteStatement statement = database_.prepare(gbk("select * from 关注 where exp=@exp"), ok);
    if (!ok) return false;
    statement.bindText("@exp", waybill);
    const int rc = statement.step();
    statement.finalize();
    // Both a failed prepare and a step error count as not watched.
    return rc == SQLITE_ROW;
}

std::string WatchStore::readStoredHistory(const std::string& waybill) {
    bool ok = false;
    SqliteStatement statement = database_.prepare(gbk("select msg from 关注 where exp=@exp"), ok);
    if (!ok) return {};
    statement.bindText("@exp", waybill);
    std::string history;
    // No row gives an empty history, the same as a stored empty one.
    if (statement.step() == SQLITE_ROW) history = statement.columnText(0);
    statement.finalize();
    return history;
}

bool WatchStore::ownTableFits(const char* table, const char* valueColumn) {
    return tableFits(database_, table, valueColumn);
}

std::map<std::string, std::string> WatchStore::readParcelNames() {
    std::map<std::string, std::string> names;
    // A foreign table gives no names. An absent one passes the fit check, but its select fails to
    // prepare, so the map is also empty.
    if (!ownTableFits(kNamesTable, "name")) return names;
    bool ok = false;
    SqliteStatement statement = database_.prepare(gbk("select exp,name from 备注"), ok);
    while (ok && statement.stepHasRow()) names[statement.columnText(0)] = statement.columnUtf8(1);
    statement.finalize();
    return names;
}

NameSaving WatchStore::setParcelName(const std::string& waybill, const std::string& utf8,
                                     WriteFailure& failure) {
    // The refusal is copied into `failure` first, so on success `failure` holds writeRefusal's
    // unfailed value.
    if (failure = writeRefusal(); failure.failed()) return NameSaving::Failed;
    if (!ownTableFits(kNamesTable, "name")) return NameSaving::ForeignTable;
    const std::string exp = gbkToUtf8(waybill);
    // The table is made on first use; an existing table of ours passes through unchanged.
    WriteOutcome write =
        runWrite(database_,
                 "create table if not exists 备注 (exp text primary key, name text not null)", {});
    if (write.rc == SQLITE_DONE) {
        // An empty name removes the entry instead of storing an empty name.
        write = utf8.empty()
                    ? runWrite(database_, "delete from 备注 where exp=@exp", {{"@exp", exp}})
                    : runWrite(database_,
                               "insert into 备注 (exp,name) select @exp,@name "
                               "where exists (select 1 from 关注 where exp=@exp) "
                               "on conflict(exp) do update set name=excluded.name",
                               {{"@exp", exp}, {"@name", utf8}});
    }
    // A delete that removed nothing still counts as saved, since the name is absent either way.
    if (write.rc == SQLITE_DONE && !utf8.empty() && database_.changes() == 0)
        return NameSaving::NotWatched;
    if (write.rc == SQLITE_DONE) return NameSaving::Saved;
    failure = databaseFailure(write.error);
    return NameSaving::Failed;
}

std::map<std::string, std::string> WatchStore::readNoticedSteps() {
    std::map<std::string, std::string> steps;
    if (!ownTableFits(kNoticesTable, "step")) return steps;
    bool ok = false;
    SqliteStatement statement =
        database_.prepare(gbk("select exp,step from 提醒 where exp in (select exp from 关注)"), ok);
    while (ok && statement.stepHasRow()) steps[statement.columnText(0)] = statement.columnText(1);
    statement.finalize();
    return steps;
}

NameSaving WatchStore::setNoticedStep(const std::string& waybill, const std::string& step,
                                      WriteFailure& failure) {
    if (failure = writeRefusal(); failure.failed()) return NameSaving::Failed;
    if (!ownTableFits(kNoticesTable, "step")) return NameSaving::ForeignTable;
    WriteOutcome write =
        runWrite(database_,
                 "create table if not exists 提醒 (exp text primary key, step text not null)", {});
    // Unlike a name, the step is stored without checking 关注.
    if (write.rc == SQLITE_DONE)
        write = runWrite(database_,
                         "insert into 提醒 (exp,step) values (@exp,@step) "
                         "on conflict(exp) do update set step=excluded.step",
                         {{"@exp", gbkToUtf8(waybill)}, {"@step", gbkToUtf8(step)}});
    if (write.rc == SQLITE_DONE) return NameSaving::Saved;
    failure = databaseFailure(write.error);
    return NameSaving::Failed;
}

std::vector<TransitRecord> WatchStore::readTransits() { return readTransitRecords(database_); }

NameSaving WatchStore::keepTransits(const std::vector<TransitRecord>& records,
                                    WriteFailure& failure) {
    if (failure = writeRefusal(); failure.failed()) return NameSaving::Failed;
    if (!transitTableFits(database_)) return NameSaving::ForeignTable;
    std::string error;
    if (!makeTransitTable(database_, error)) {
        failure = databaseFailure(error);
        return NameSaving::Failed;
    }
    bool ok = false;
    std::vector<SqliteStatement> writes = transitWrites(database_, records, ok);
    std::vector<SqliteStatement*> statements;
    for (SqliteStatement& write : writes) statements.push_back(&write);
    const WriteOutcome write = ok ? stepInWriteTransaction(database_, statements)
                                  : WriteOutcome{1, database_.lastErrorMessage()};
    if (write.rc == SQLITE_DONE) return NameSaving::Saved;
    failure = databaseFailure(write.error);
    return NameSaving::Failed;
}

WatchStore::HistoryWriter WatchStore::historyWriter() const {
    const std::lock_guard<std::mutex> lock(openedMutex_);
    // The writer gets its own copies of path, refusal and wait, so a later openFile does not
    // change a writer already handed out.
    return HistoryWriter(file_, writeRefusal_, waits_.worker);
}

PassLock WatchStore::tryLockPasses() const {
    std::filesystem::path file;
    {
        const std::lock_guard<std::mutex> lock(openedMutex_);
        file = file_;
    }
    // With no usable file there is nothing to guard, so an unguarded lock is returned instead of a
    // failed one.
    return file.empty() ? PassLock::unguarded() : PassLock::tryTake(file);
}

HistoryWrite WatchStore::HistoryWriter::updateStoredHistory(
    const std::string& waybill, const std::string& history,
    const std::vector<TransitRecord>& signedParcels) {
    if (file_.empty()) return {false, {WriteFault::NoStore, {}, {}, {}}};
    // The refusal captured at creation is returned unchanged, so a read-only list refuses history
    // writes too.
    if (refusal_.failed()) return {false, refusal_};
    // The connection is opened on first use and kept for later updates through the same writer.
    if (!opened_) {
        if (!database_.open(file_, kOpenReadWrite))
            return {false, databaseFailure(database_.lastErrorMessage())};
        database_.setBusyTimeout(wait_);
        opened_ = true;
    }
    bool ok = false;
    SqliteStatement statement =
        database_.prepare(gbk("update 关注 set msg=@msg where exp=@exp"), ok);
    if (!ok) return {false, databaseFailure(database_.lastErrorMessage())};
    statement.bindText("@msg", history);
    statement.bindText("@exp", waybill);
    std::vector<SqliteStatement*> statements{&statement};
    std::vector<SqliteStatement> transits;
    std::string error;
    // What 时效 cannot take is not kept; the history still is.
    if (!signedParcels.empty() && transitTableFits(database_) &&
        makeTransitTable(database_, error)) {
        bool prepared = false;
        transits = transitWrites(database_, signedParcels, prepared);
        if (prepared)
            for (SqliteStatement& write : transits) statements.push_back(&write);
    }
    const WriteOutcome write = stepInWriteTransaction(database_, statements);
    // A waybill no longer in 关注 updates no row, yet the step still ends with SQLITE_DONE and is
    // reported as done.
    if (write.rc != SQLITE_DONE) return {false, databaseFailure(write.error)};
    return {true, {}};
}

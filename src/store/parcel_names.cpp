/*
 * Keeps the names users give waybills in table 备注 on the shared watchDatabase connection. Every
 * read and write first calls namesTableFits, which accepts only no table or one of exactly this
 * program's shape. Only after that check are names read, or the table created and a name upserted
 * or deleted. Writes go through run, which binds values as UTF-8 and steps each statement in a
 * write transaction.
 */
#include "store/parcel_names.h"

#include <sqlite3.h>

#include <vector>

#include "store/watch_database.h"
#include "store/watch_store.h"
#include "store/write_transaction.h"
#include "text/charset.h"

namespace {

constexpr int kNameColumn = 1;  // of PRAGMA table_info
constexpr int kKeyColumn = 5;

// Runs one write with its values (UTF-8) bound.
WriteOutcome run(const std::string& sql, const std::map<std::string, std::string>& values) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk(sql), ok);
    if (!ok) return {1, watchDatabase.lastErrorMessage()};
    for (const auto& [name, value] : values) statement.bindUtf8(name, value);
    return stepInWriteTransaction(watchDatabase, statement);
}

// Returns true when there is no 备注 yet or it is the table this program
// makes: columns exp, the key, and name.
bool namesTableFits() {
    bool ok = false;
    SqliteStatement kind =
        watchDatabase.prepare(gbk("select type from sqlite_master where name='备注'"), ok);
    const bool exists = ok && kind.stepHasRow();
    const std::string type = exists ? kind.columnUtf8(0) : std::string();
    kind.finalize();
    if (!exists) return true;
    if (type != "table") return false;
    SqliteStatement columns = watchDatabase.prepare(gbk("PRAGMA table_info(\"备注\")"), ok);
    std::vector<std::pair<std::string, std::string>> found;  // name, key position
    while (ok && columns.stepHasRow())
        found.emplace_back(columns.columnUtf8(kNameColumn), columns.columnUtf8(kKeyColumn));
    columns.finalize();
    // Both order and count matter: the table made below yields exactly these two rows, while a
    // third column or a key on name does not fit.
    return found == std::vector<std::pair<std::string, std::string>>{{"exp", "1"}, {"name", "0"}};
}

}  // namespace

std::map<std::string, std::string> readParcelNames() {
    std::map<std::string, std::string> names;
    if (!namesTableFits()) return names;
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("select exp,name from 备注"), ok);
    while (ok && statement.stepHasRow()) names[statement.columnText(0)] = statement.columnUtf8(1);
    statement.finalize();
    return names;
}

NameSaving setParcelName(const std::string& waybill, const std::string& utf8, std::string& reason) {
    if (reason = watchStoreWriteRefusal(); !reason.empty()) return NameSaving::Failed;
    if (!namesTableFits()) return NameSaving::ForeignTable;
    // run binds with bindUtf8, so the GBK waybill is converted first; readParcelNames turns it
    // back with columnText.
    const std::string exp = gbkToUtf8(waybill);
    WriteOutcome write =
        run("create table if not exists 备注 (exp text primary key, name text not null)", {});
    // The name is written only once the table exists; otherwise the create's error becomes the
    // reason.
    if (write.rc == SQLITE_DONE) {
        write = utf8.empty() ? run("delete from 备注 where exp=@exp", {{"@exp", exp}})
                             : run("insert into 备注 (exp,name) values (@exp,@name) "
                                   "on conflict(exp) do update set name=excluded.name",
                                   {{"@exp", exp}, {"@name", utf8}});
    }
    if (write.rc == SQLITE_DONE) return NameSaving::Saved;
    reason = utf8ToGbk(write.error);
    return NameSaving::Failed;
}

void removeParcelName(const std::string& waybill) {
    if (namesTableFits()) run("delete from 备注 where exp=@exp", {{"@exp", gbkToUtf8(waybill)}});
}

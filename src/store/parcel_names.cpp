#include "store/parcel_names.h"

#include <sqlite3.h>

#include "store/watch_database.h"
#include "store/watch_store.h"
#include "store/write_transaction.h"
#include "text/charset.h"

namespace {

// Runs one write with its values bound.
WriteOutcome run(const std::string& sql, const std::map<std::string, std::string>& values) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk(sql), ok);
    if (!ok) return {1, watchDatabase.lastErrorMessage()};
    for (const auto& [name, value] : values) statement.bindText(name, value);
    return stepInWriteTransaction(watchDatabase, statement);
}

}  // namespace

std::map<std::string, std::string> readParcelNames() {
    std::map<std::string, std::string> names;
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("select exp,name from 备注"), ok);
    while (ok && statement.stepHasRow()) names[statement.columnText(0)] = statement.columnText(1);
    statement.finalize();
    return names;
}

bool setParcelName(const std::string& waybill, const std::string& name, std::string& reason) {
    if (reason = watchStoreWriteRefusal(); !reason.empty()) return false;
    WriteOutcome write =
        run("create table if not exists 备注 (exp text primary key, name text not null)", {});
    if (write.rc == SQLITE_DONE) {
        write = name.empty() ? run("delete from 备注 where exp=@exp", {{"@exp", waybill}})
                             : run("insert into 备注 (exp,name) values (@exp,@name) "
                                   "on conflict(exp) do update set name=excluded.name",
                                   {{"@exp", waybill}, {"@name", name}});
    }
    if (write.rc == SQLITE_DONE) return true;
    reason = utf8ToGbk(write.error);
    return false;
}

void removeParcelName(const std::string& waybill) {
    run("delete from 备注 where exp=@exp", {{"@exp", waybill}});
}

#include "store/parcel_names.h"

#include "store/watch_database.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace {

constexpr int kStepDone = 101;

// Runs one statement with its values bound; returns the step's result, or
// 1 (an error) when it did not prepare.
int run(const std::string& sql, const std::map<std::string, std::string>& values) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk(sql), ok);
    if (!ok) return 1;
    for (const auto& [name, value] : values) statement.bindText(name, value);
    const int rc = statement.step();
    statement.finalize();
    return rc;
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
    int rc = run("create table if not exists 备注 (exp text primary key, name text not null)", {});
    if (rc == kStepDone) {
        rc = name.empty() ? run("delete from 备注 where exp=@exp", {{"@exp", waybill}})
                          : run("insert into 备注 (exp,name) values (@exp,@name) "
                                "on conflict(exp) do update set name=excluded.name",
                                {{"@exp", waybill}, {"@name", name}});
    }
    if (rc == kStepDone) return true;
    reason = utf8ToGbk(watchDatabase.lastErrorMessage());
    return false;
}

void removeParcelName(const std::string& waybill) {
    run("delete from 备注 where exp=@exp", {{"@exp", waybill}});
}

#include "store/watch_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <mutex>

#include "core/history_text.h"
#include "core/pickup_info.h"
#include "core/pickup_text.h"
#include "store/parcel_names.h"
#include "store/watch_database.h"
#include "store/watch_file_check.h"
#include "store/write_transaction.h"
#include "text/charset.h"
#include "text/date_time_format.h"

namespace {

constexpr int kMsgColumn = 3;

// Style and parts of the stored time text: date, two blanks, time.
constexpr int kStoredTimeStyle = 1;
constexpr int kStoredTimeParts = 0;

// What openWatchStore found, read by every thread.
struct StoreState {
    std::filesystem::path file;  // empty while no usable store is open
    std::string writeRefusal;    // GBK; empty when changes can be kept
    std::uint64_t generation = 0;
    WatchStoreWaits waits;
};

std::mutex stateMutex;
StoreState state;

StoreState currentState() {
    const std::lock_guard<std::mutex> lock(stateMutex);
    return state;
}

// A worker's own connection, opened on its first write after each open of
// the store and closed when the thread ends.
struct WorkerConnection {
    std::uint64_t generation = 0;
    SqliteDatabase database;
};

thread_local WorkerConnection workerConnection;

std::string fileText(const std::filesystem::path& file) { return utf8ToGbk(file.string()); }

std::string databaseReason(const SqliteDatabase& database) {
    return utf8ToGbk(database.lastErrorMessage());
}

// Shows the refusal of a change when the store cannot be written; returns
// true then.
bool refusedChange(const std::string& title, MessagePresenter& presenter) {
    const std::string refusal = watchStoreWriteRefusal();
    if (refusal.empty()) return false;
    presenter.showMessage(refusal, title, MessageIcon::Error);
    return true;
}

}  // namespace

void setWatchStoreWaits(const WatchStoreWaits& waits) {
    const std::lock_guard<std::mutex> lock(stateMutex);
    state.waits = waits;
}

void openWatchStore(const std::filesystem::path& runDirectory, MessagePresenter& presenter) {
    const std::filesystem::path file = runDirectory / "follow.db";
    StoreState opened = currentState();
    opened.file.clear();
    opened.writeRefusal.clear();
    ++opened.generation;
    if (!watchDatabase.open(file, kOpenReadWrite)) {
        {
            const std::lock_guard<std::mutex> lock(stateMutex);
            state = opened;
        }
        presenter.showMessage(gbk("目录下缺少数据库文件，您将无法进行保存关注记录！"),
                              gbk("特别关注"), MessageIcon::Error);
        return;
    }
    watchDatabase.setBusyTimeout(opened.waits.windowThread);
    const WatchFileCheck check = checkWatchFile(watchDatabase, file);
    if (check.fitness == WatchFileFitness::Unusable) {
        watchDatabase.close();
    } else {
        opened.file = file;
        if (check.fitness == WatchFileFitness::ReadOnly)
            opened.writeRefusal = gbk("数据库文件 ") + fileText(file) + gbk(" 不能写入：") +
                                  check.problem + gbk("。关注记录无法修改。");
    }
    {
        const std::lock_guard<std::mutex> lock(stateMutex);
        state = opened;
    }
    if (check.fitness == WatchFileFitness::Unusable)
        presenter.showMessage(gbk("数据库文件 ") + fileText(file) + gbk(" 无法使用：") +
                                  check.problem + gbk("。您将无法进行保存关注记录！"),
                              gbk("特别关注"), MessageIcon::Error);
    else if (check.fitness == WatchFileFitness::ReadOnly)
        presenter.showMessage(gbk("数据库文件 ") + fileText(file) + gbk(" 不能写入：") +
                                  check.problem + gbk("。关注列表只能查看，不能修改。"),
                              gbk("特别关注"), MessageIcon::Warning);
}

std::string watchStoreWriteRefusal() { return currentState().writeRefusal; }

std::optional<std::vector<WatchListRow>> readWatchList(std::string* failure) {
    const bool usable = !currentState().file.empty();
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("select * from 关注"), ok);
    if (!statement.isPrepared()) {
        if (failure && usable) *failure = databaseReason(watchDatabase);
        return std::nullopt;
    }
    std::vector<WatchListRow> rows;
    int columns = statement.columnCount();
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) {
        WatchListRow row;
        row.serialNumber = std::to_string(rows.size() + 1);
        std::string* cells[] = {&row.time, &row.company, &row.waybill, &row.latestStep};
        for (int column = 0; column < columns && column <= kMsgColumn; ++column) {
            std::string text = statement.columnText(column);
            *cells[column] = column == kMsgColumn ? latestStepText(text) : text;
            if (column == kMsgColumn) row.pickup = pickupColumnText(readHistoryPickupInfo(text));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        statement.finalize();
        if (failure) *failure = databaseReason(watchDatabase);
        return std::nullopt;
    }
    statement.finalize();
    const std::map<std::string, std::string> names = readParcelNames();
    for (WatchListRow& row : rows)
        if (const auto name = names.find(row.waybill); name != names.end()) row.name = name->second;
    return rows;
}

void addWatch(const std::string& company, const std::string& waybill, const std::string& history,
              MessagePresenter& presenter) {
    if (refusedChange(gbk("增加关注"), presenter)) return;
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(
        gbk("insert into 关注 (time,home,exp,msg) values (@time,@home,@exp,@msg)"), ok);
    if (!ok) return;
    statement.bindText("@time", formatDateTime(std::nullopt, kStoredTimeStyle, kStoredTimeParts));
    statement.bindText("@home", company);
    statement.bindText("@exp", waybill);
    statement.bindText("@msg", history);
    const WriteOutcome write = stepInWriteTransaction(watchDatabase, statement);
    if (write.rc == SQLITE_DONE)
        presenter.showMessage(gbk("保存关注记录成功！"), gbk("增加关注"), MessageIcon::Information);
    else if (write.error.find("UNIQUE constraint failed") != std::string::npos)
        presenter.showMessage(gbk("该单号已存在关注，请勿重复关注！"), gbk("关注警告"),
                              MessageIcon::Error);
    else
        presenter.showMessage(gbk("保存关注记录失败，请联系管理员查看！"), gbk("增加关注"),
                              MessageIcon::Error);
}

void removeWatch(const std::string& waybill, MessagePresenter& presenter) {
    if (refusedChange(gbk("删除关注"), presenter)) return;
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("DELETE FROM 关注 where exp=@exp"), ok);
    if (!ok) return;
    statement.bindText("@exp", waybill);
    if (stepInWriteTransaction(watchDatabase, statement).rc == SQLITE_DONE) {
        removeParcelName(waybill);
        presenter.showMessage(gbk("删除关注记录成功！"), gbk("删除关注"), MessageIcon::Information);
    } else {
        presenter.showMessage(gbk("删除关注记录失败，请联系管理员查看！"), gbk("删除关注"),
                              MessageIcon::Error);
    }
}

bool isWatched(const std::string& waybill) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("select * from 关注 where exp=@exp"), ok);
    if (!ok) return false;
    statement.bindText("@exp", waybill);
    int rc = statement.step();
    statement.finalize();
    return rc == SQLITE_ROW;
}

std::string readStoredHistory(const std::string& waybill) {
    bool ok = false;
    SqliteStatement statement =
        watchDatabase.prepare(gbk("select msg from 关注 where exp=@exp"), ok);
    if (!ok) return {};
    statement.bindText("@exp", waybill);
    std::string history;
    if (statement.step() == SQLITE_ROW) history = statement.columnText(0);
    statement.finalize();
    return history;
}

HistoryWrite updateStoredHistory(const std::string& waybill, const std::string& history) {
    const StoreState store = currentState();
    if (store.file.empty()) return {false, gbk("没有可用的数据库文件 follow.db")};
    if (!store.writeRefusal.empty()) return {false, store.writeRefusal};
    WorkerConnection& connection = workerConnection;
    if (connection.generation != store.generation) {
        if (!connection.database.open(store.file, kOpenReadWrite))
            return {false, databaseReason(connection.database)};
        connection.database.setBusyTimeout(store.waits.worker);
        connection.generation = store.generation;
    }
    bool ok = false;
    SqliteStatement statement =
        connection.database.prepare(gbk("update 关注 set msg=@msg where exp=@exp"), ok);
    if (!ok) return {false, databaseReason(connection.database)};
    statement.bindText("@msg", history);
    statement.bindText("@exp", waybill);
    const WriteOutcome write = stepInWriteTransaction(connection.database, statement);
    if (write.rc != SQLITE_DONE) return {false, utf8ToGbk(write.error)};
    return {true, {}};
}

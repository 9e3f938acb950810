#include "store/watch_store.h"

#include "core/history_text.h"
#include "store/watch_database.h"
#include "text/charset.h"
#include "text/date_time_format.h"

namespace {

constexpr int kStepRow = 100;
constexpr int kStepDone = 101;
constexpr int kMsgColumn = 3;

// Style and parts of the stored time text: date, two blanks, time.
constexpr int kStoredTimeStyle = 1;
constexpr int kStoredTimeParts = 0;

}  // namespace

void openWatchStore(const std::filesystem::path& runDirectory, MessagePresenter& presenter) {
    if (!watchDatabase.open(runDirectory / "follow.db", kOpenReadWrite))
        presenter.showMessage(gbk("目录下缺少数据库文件，您将无法进行保存关注记录！"),
                              gbk("特别关注"), MessageIcon::Error);
}

std::optional<std::vector<WatchListRow>> readWatchList() {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("select * from 关注"), ok);
    if (!statement.isPrepared()) return std::nullopt;
    std::vector<WatchListRow> rows;
    int columns = statement.columnCount();
    while (statement.stepHasRow()) {
        WatchListRow row;
        row.serialNumber = std::to_string(rows.size() + 1);
        std::string* cells[] = {&row.time, &row.company, &row.waybill, &row.latestStep};
        for (int column = 0; column < columns && column <= kMsgColumn; ++column) {
            std::string text = statement.columnText(column);
            *cells[column] = column == kMsgColumn ? latestStepText(text) : text;
        }
        rows.push_back(std::move(row));
    }
    statement.finalize();
    return rows;
}

void addWatch(const std::string& company, const std::string& waybill, const std::string& history,
              MessagePresenter& presenter) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(
        gbk("insert into 关注 (time,home,exp,msg) values (@time,@home,@exp,@msg)"), ok);
    if (!ok) return;
    statement.bindText("@time", formatDateTime(std::nullopt, kStoredTimeStyle, kStoredTimeParts));
    statement.bindText("@home", company);
    statement.bindText("@exp", waybill);
    statement.bindText("@msg", history);
    int rc;
    std::string error;
    {
        // The tracking worker's next statement would replace the message.
        SqliteDatabase::ExclusiveUse exclusive(watchDatabase);
        rc = statement.step();
        statement.finalize();
        if (rc != kStepDone) error = watchDatabase.lastErrorMessage();
    }
    if (rc == kStepDone)
        presenter.showMessage(gbk("保存关注记录成功！"), gbk("增加关注"), MessageIcon::Information);
    else if (error.find("UNIQUE constraint failed") != std::string::npos)
        presenter.showMessage(gbk("该单号已存在关注，请勿重复关注！"), gbk("关注警告"),
                              MessageIcon::Error);
    else
        presenter.showMessage(gbk("保存关注记录失败，请联系管理员查看！"), gbk("增加关注"),
                              MessageIcon::Error);
}

void removeWatch(const std::string& waybill, MessagePresenter& presenter) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("DELETE FROM 关注 where exp=@exp"), ok);
    if (!ok) return;
    statement.bindText("@exp", waybill);
    int rc = statement.step();
    statement.finalize();
    if (rc == kStepDone)
        presenter.showMessage(gbk("删除关注记录成功！"), gbk("删除关注"), MessageIcon::Information);
    else
        presenter.showMessage(gbk("删除关注记录失败，请联系管理员查看！"), gbk("删除关注"),
                              MessageIcon::Error);
}

int isWatched(const std::string& waybill) {
    bool ok = false;
    SqliteStatement statement = watchDatabase.prepare(gbk("select * from 关注 where exp=@exp"), ok);
    if (!ok) return 0;
    statement.bindText("@exp", waybill);
    int rc = statement.step();
    statement.finalize();
    return rc == kStepRow ? 1 : 0;
}

std::string readStoredHistory(const std::string& waybill) {
    bool ok = false;
    SqliteStatement statement =
        watchDatabase.prepare(gbk("select msg from 关注 where exp=@exp"), ok);
    if (!ok) return {};
    statement.bindText("@exp", waybill);
    std::string history;
    if (statement.step() == kStepRow) history = statement.columnText(0);
    statement.finalize();
    return history;
}

void updateStoredHistory(const std::string& waybill, const std::string& history) {
    bool ok = false;
    SqliteStatement statement =
        watchDatabase.prepare(gbk("update 关注 set msg=@msg where exp=@exp"), ok);
    if (!ok) return;
    statement.bindText("@msg", history);
    statement.bindText("@exp", waybill);
    statement.step();
    statement.finalize();
}

// The tracking pass through the window: the watch list's latest steps, the
// stored histories, the counters, and its queries kept apart from the batch
// run's and a single query's.
#include <set>

#include "batch_window_fixture.h"
#include "sqlite_write_lock.h"

namespace {

using namespace std::chrono_literals;

using TrackingPassTest = BatchWindowTest;

std::string latestStep(const std::string& number, const std::string& latest) {
    return "2024-03-04 18:20:00 " + latest + " " + number;
}

// Also saves the watch tab after the pass as tracking-pass.png (see
// saveScreen).
TEST_F(TrackingPassTest, NewHistoriesAreShownAndStoredUnderTheirOwnNumbers) {
    watch({"W1", "W2", "W3", "W4"});
    services.setStepsForNumber("W1", {{"2024-03-04 18:20:00", "It's \\ \"signed\" 已签收 W1"},
                                      {"2024-03-03 10:00:00", "'quoted' W1"}});
    services.setFaultForNumber("W2", FakeFault::HttpError);
    services.setStepsForNumber("W3", stepsNaming("W3", "派件中"));
    services.setStepsForNumber("W4", stepsNaming("W4", "到达转运中心"));
    const QString timeOfW2 = watchCell("W2", WatchColumn::Time);
    click("超级按钮_一键追踪");
    EXPECT_EQ(pane(1), QStringLiteral("开始工作"));
    EXPECT_FALSE(control("超级按钮_一键追踪")->isEnabled());
    EXPECT_FALSE(control("超级按钮_清空")->isEnabled());
    EXPECT_TRUE(control("超级按钮_批量查询")->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));
    EXPECT_TRUE(control("超级按钮_一键追踪")->isEnabled());
    EXPECT_TRUE(control("超级按钮_清空")->isEnabled());

    EXPECT_EQ(watchCell("W1", WatchColumn::LatestStep),
              QString::fromUtf8("2024-03-04 18:20:00 It's \\ \"signed\" 已签收 W1"));
    EXPECT_EQ(watchCell("W2", WatchColumn::LatestStep),
              QStringLiteral("t old W2"));  // as loaded from its history
    EXPECT_EQ(watchCell("W3", WatchColumn::LatestStep), fromGbk(gbk(latestStep("W3", "派件中"))));
    EXPECT_EQ(watchCell("W4", WatchColumn::LatestStep),
              fromGbk(gbk(latestStep("W4", "到达转运中心"))));
    EXPECT_EQ(watchCell("W2", WatchColumn::Time), timeOfW2);
    for (const char* number : {"W1", "W2", "W3", "W4"})
        EXPECT_EQ(watchCell(number, WatchColumn::Company), QStringLiteral("圆通")) << number;
    EXPECT_EQ(pane(1), QStringLiteral("工作完成 "));
    EXPECT_EQ((QStringList{pane(5), pane(7), pane(9), pane(11), pane(13), pane(15)}),
              (QStringList{"4", "1", "1", "1", "0", "1"}));

    const std::string storedW1 = store->readStoredHistory("W1");
    EXPECT_NE(storedW1.find(gbk("It's \\\\ \\\"signed\\\" 已签收 W1")), std::string::npos)
        << storedW1;
    EXPECT_NE(storedW1.find("'quoted' W1"), std::string::npos);
    EXPECT_EQ(store->readStoredHistory("W2"), "{\"r\":[{\"time\":\"t\",\"context\":\"old W2\"}]}");
    EXPECT_NE(store->readStoredHistory("W3").find("W3"), std::string::npos);
    EXPECT_EQ(store->readStoredHistory("W3").find("W4"), std::string::npos);
    ASSERT_FALSE(lastResult.contexts.empty());
    EXPECT_EQ(lastResult.contexts.front(), gbk("到达转运中心 W4"));
    EXPECT_TRUE(controllers->batch.records().empty());
    EXPECT_TRUE(presenter.takeAll().empty());

    saveScreen("tracking-pass.png");

    // Reloading the list shows what the pass wrote, cell for cell.
    QStringList written;
    for (const char* number : {"W1", "W2", "W3", "W4"})
        written << watchCell(number, WatchColumn::LatestStep);
    showWatchList();
    QStringList reloaded;
    for (const char* number : {"W1", "W2", "W3", "W4"})
        reloaded << watchCell(number, WatchColumn::LatestStep);
    EXPECT_EQ(reloaded, written);
}

// Another program holds follow.db's write lock for the whole pass: no row
// shows a step that was not stored, none is bold, and one box at the end
// says how many were not stored and why. Without the lock the same pass
// stores and shows every step.
// The store waits briefly for a locked follow.db.
class ShortStoreWaitTest : public TrackingPassTest {
  protected:
    ShortStoreWaitTest() { storeWaits = {100ms, 200ms}; }
};

TEST_F(ShortStoreWaitTest, StepsThatCouldNotBeStoredAreNotShownAndTheUserIsToldOnce) {
    watch({"X1", "X2", "X3"});
    for (const char* number : {"X1", "X2", "X3"})
        services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    services.setFaultForNumber("X2", FakeFault::HttpError);
    {
        SqliteWriteLock lock(QFile::encodeName(runDir.filePath("follow.db")).toStdString());
        ASSERT_TRUE(lock.locked());
        runPassToEnd();
    }
    for (const char* number : {"X1", "X2", "X3"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(watchCell(number, WatchColumn::LatestStep),
                  QStringLiteral("t old ") + QString::fromUtf8(number));
        EXPECT_NE(store->readStoredHistory(number).find("old"), std::string::npos);
    }
    ASSERT_EQ(watchRowCount(), 3);
    for (int r = 0; r < watchRowCount(); ++r) EXPECT_FALSE(drawnBold(watchList(), r)) << r;
    EXPECT_EQ(pane(1), QStringLiteral("工作完成 "));
    const std::vector<ShownMessage> shown = presenter.takeAll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("一键追踪"));
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("有 2 个单号的新物流信息未能保存")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("database is locked")));

    runPassToEnd();
    EXPECT_TRUE(presenter.takeAll().empty());
    EXPECT_EQ(watchCell("X1", WatchColumn::LatestStep), fromGbk(gbk(latestStep("X1", "运输中"))));
    EXPECT_NE(store->readStoredHistory("X3").find(gbk("运输中 X3")), std::string::npos);
    EXPECT_TRUE(drawnBold(watchList(), 0));
}

TEST_F(TrackingPassTest, AChannelChosenDuringThePassAppliesFromTheNextRow) {
    watch({"V1", "V2", "V3"});
    services.setAnswerDelay(150ms);
    click("超级按钮_一键追踪");
    ASSERT_TRUE(waitUntil([this] { return !services.requests(FakeRoute::Detection).empty(); }));
    press("图片框_关于我们");
    press("标签_通道3");
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));
    EXPECT_EQ(channel1Numbers(), (std::vector<std::string>{"V1", "V1"}));
    std::vector<std::string> viaExpress;
    for (const RecordedRequest& request : services.requests(FakeRoute::ExpressApi))
        viaExpress.push_back(queryParameter(request.target, "nu"));
    EXPECT_EQ(viaExpress, (std::vector<std::string>{"V2", "V3"}));
}

// The list is reloaded while the pass runs (a number dropped by 不再关注,
// one added and the list shown again): every result still goes to its own
// number's row and every history is stored under its own number.
TEST_F(TrackingPassTest, AReloadDuringThePassMisplacesNothing) {
    watch({"M1", "M2", "M3", "M4"});
    for (const char* number : {"M1", "M2", "M3", "M4", "M5"})
        services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    services.setAnswerDelay(100ms);
    click("超级按钮_一键追踪");
    ASSERT_TRUE(waitUntil([this] { return !services.requests(FakeRoute::Detection).empty(); }));
    selectWatchRow(0);
    click("超级按钮_不再关注");
    storeWatched(gbk("圆通"), "M5", "{}");
    showWatchList();
    presenter.takeAll();
    ASSERT_EQ(watchRowCount(), 4);
    ASSERT_EQ(watchCell(0, WatchColumn::Waybill), QStringLiteral("M2"));
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));

    for (const char* number : {"M2", "M3", "M4"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(watchCell(number, WatchColumn::LatestStep),
                  fromGbk(gbk(latestStep(number, "运输中"))));
        const std::string stored = store->readStoredHistory(number);
        EXPECT_NE(stored.find(gbk("运输中 ") + number), std::string::npos) << stored;
        for (const char* other : {"M1", "M2", "M3", "M4", "M5"})
            if (std::string(other) != number) {
                EXPECT_EQ(stored.find(other), std::string::npos) << other;
            }
    }
    EXPECT_EQ(watchCell("M1", WatchColumn::LatestStep), QStringLiteral("missing"));
    EXPECT_FALSE(store->isWatched("M1"));
    EXPECT_EQ(watchCell("M5", WatchColumn::LatestStep), QStringLiteral(" "));
    EXPECT_EQ(store->readStoredHistory("M5"), "{}");
    EXPECT_EQ(pane(5), QStringLiteral("4"));
}

// A single query, a batch run and a tracking pass started together all
// finish; the services never see two queries at once nor one query's
// requests split by another's, and each result is in its own row.
TEST_F(TrackingPassTest, SingleQueryBatchRunAndPassTogetherNeverInterleave) {
    const std::vector<std::string> watched = {"P1", "P2", "P3"};
    const std::vector<std::string> listed = {"B1", "B2", "B3"};
    watch(watched);
    for (const std::vector<std::string>* numbers : {&watched, &listed})
        for (const std::string& number : *numbers)
            services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    services.setStepsForNumber("ONE", stepsNaming("ONE", "派件中"));
    importTyped("B1\nB2\nB3");
    services.clearRequests();
    services.setAnswerDelay(20ms);

    control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("ONE"));
    click("超级按钮_单个查询");
    click("超级按钮_批量查询");
    click("超级按钮_一键追踪");
    ASSERT_TRUE(waitUntil([this] {
        return !controllers->query.running() && !controllers->batch.running() &&
               !controllers->watch.passRunning();
    }));

    EXPECT_EQ(services.maxConcurrentRequests(), 1);
    const std::vector<std::string> seen = channel1Numbers();
    ASSERT_EQ(seen.size(), 14u);
    for (std::size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i], seen[i + 1]) << i;
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
              (std::set<std::string>{"ONE", "B1", "B2", "B3", "P1", "P2", "P3"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(batchColumn(BatchColumn::LatestStep)[r],
                  fromGbk(gbk(latestStep(listed[static_cast<std::size_t>(r)], "运输中"))))
            << r;
    for (const std::string& number : watched) {
        EXPECT_EQ(watchCell(number, WatchColumn::LatestStep),
                  fromGbk(gbk(latestStep(number, "运输中"))))
            << number;
        EXPECT_NE(store->readStoredHistory(number).find(number), std::string::npos) << number;
    }
    const std::vector<BatchRow>& records = controllers->batch.records();
    ASSERT_EQ(records.size(), 3u);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(records[static_cast<std::size_t>(r)].waybillNumber,
                  listed[static_cast<std::size_t>(r)]);
    EXPECT_EQ(timeline.rowCount(), 2);
    EXPECT_TRUE(presenter.takeAll().empty());
}

}  // namespace

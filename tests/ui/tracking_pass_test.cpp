// The tracking pass through the window: the watch list's latest steps, the
// stored histories, the counters, and its queries kept apart from the batch
// run's and a single query's.
#include <set>

#include "batch_window_fixture.h"
#include "sqlite_write_lock.h"

namespace {

using namespace std::chrono_literals;

class TrackingPassTest : public BatchWindowTest {
  protected:
    // Adds the numbers to table 关注 with a history naming each, and shows
    // the list.
    void watch(const std::vector<std::string>& numbers) {
        for (const std::string& number : numbers)
            addWatch(gbk("圆通"), number,
                     "{\"r\":[{\"time\":\"t\",\"context\":\"old " + number + "\"}]}", presenter);
        presenter.takeAll();
        showWatchList();
    }
    // Column `column` of the watch list row holding `number`; "missing" when
    // no row does.
    QString watchCell(const std::string& number, int column) const {
        for (int i = 0; i < watchList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = watchList()->topLevelItem(i);
            if (item->text(3) == QString::fromStdString(number)) return item->text(column);
        }
        return QStringLiteral("missing");
    }
};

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
    const QString timeOfW2 = watchCell("W2", 1);
    click("超级按钮_一键追踪");
    EXPECT_EQ(pane(1), QStringLiteral("开始工作"));
    EXPECT_FALSE(control("超级按钮_一键追踪")->isEnabled());
    EXPECT_FALSE(control("超级按钮_清空")->isEnabled());
    EXPECT_TRUE(control("超级按钮_批量查询")->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !window->trackingPassRunning(); }));
    EXPECT_TRUE(control("超级按钮_一键追踪")->isEnabled());
    EXPECT_TRUE(control("超级按钮_清空")->isEnabled());

    EXPECT_EQ(watchCell("W1", 4),
              QString::fromUtf8("2024-03-04 18:20:00 It's \\ \"signed\" 已签收 W1"));
    EXPECT_EQ(watchCell("W2", 4), QStringLiteral("t old W2"));  // as loaded from its history
    EXPECT_EQ(watchCell("W3", 4), fromGbk(gbk(latestStep("W3", "派件中"))));
    EXPECT_EQ(watchCell("W4", 4), fromGbk(gbk(latestStep("W4", "到达转运中心"))));
    EXPECT_EQ(watchCell("W2", 1), timeOfW2);
    for (const char* number : {"W1", "W2", "W3", "W4"})
        EXPECT_EQ(watchCell(number, 2), QStringLiteral("圆通")) << number;
    EXPECT_EQ(pane(1), QStringLiteral("工作完成 "));
    EXPECT_EQ((QStringList{pane(5), pane(7), pane(9), pane(11), pane(13), pane(15)}),
              (QStringList{"4", "1", "1", "1", "0", "1"}));

    const std::string storedW1 = readStoredHistory("W1");
    EXPECT_NE(storedW1.find(gbk("It's \\\\ \\\"signed\\\" 已签收 W1")), std::string::npos)
        << storedW1;
    EXPECT_NE(storedW1.find("'quoted' W1"), std::string::npos);
    EXPECT_EQ(readStoredHistory("W2"), "{\"r\":[{\"time\":\"t\",\"context\":\"old W2\"}]}");
    EXPECT_NE(readStoredHistory("W3").find("W3"), std::string::npos);
    EXPECT_EQ(readStoredHistory("W3").find("W4"), std::string::npos);
    EXPECT_EQ(window->resultCopies().lastResult.contexts.front(), gbk("到达转运中心 W4"));
    EXPECT_TRUE(window->resultCopies().batchRecords.empty());
    EXPECT_TRUE(presenter.takeAll().empty());

    saveScreen("tracking-pass.png");

    // Reloading the list shows what the pass wrote, cell for cell.
    QStringList written;
    for (const char* number : {"W1", "W2", "W3", "W4"}) written << watchCell(number, 4);
    showWatchList();
    QStringList reloaded;
    for (const char* number : {"W1", "W2", "W3", "W4"}) reloaded << watchCell(number, 4);
    EXPECT_EQ(reloaded, written);
}

bool shownInBold(const QTreeWidgetItem* item) {
    for (int column = 0; column < item->columnCount(); ++column)
        if (item->font(column).bold()) return true;
    return false;
}

// Another program holds follow.db's write lock for the whole pass: no row
// shows a step that was not stored, none is bold, and one box at the end
// says how many were not stored and why. Without the lock the same pass
// stores and shows every step.
TEST_F(TrackingPassTest, StepsThatCouldNotBeStoredAreNotShownAndTheUserIsToldOnce) {
    watch({"X1", "X2", "X3"});
    for (const char* number : {"X1", "X2", "X3"})
        services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    services.setFaultForNumber("X2", FakeFault::HttpError);
    setWatchStoreWaits({100ms, 200ms});
    {
        SqliteWriteLock lock(QFile::encodeName(runDir.filePath("follow.db")).toStdString());
        ASSERT_TRUE(lock.locked());
        runPassToEnd();
    }
    setWatchStoreWaits({});
    for (const char* number : {"X1", "X2", "X3"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(watchCell(number, 4), QStringLiteral("t old ") + QString::fromUtf8(number));
        EXPECT_NE(readStoredHistory(number).find("old"), std::string::npos);
    }
    for (int i = 0; i < watchList()->topLevelItemCount(); ++i)
        EXPECT_FALSE(shownInBold(watchList()->topLevelItem(i))) << i;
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
    EXPECT_EQ(watchCell("X1", 4), fromGbk(gbk(latestStep("X1", "运输中"))));
    EXPECT_NE(readStoredHistory("X3").find(gbk("运输中 X3")), std::string::npos);
    EXPECT_TRUE(shownInBold(watchList()->topLevelItem(0)));
}

TEST_F(TrackingPassTest, AChannelChosenDuringThePassAppliesFromTheNextRow) {
    watch({"V1", "V2", "V3"});
    services.setAnswerDelay(150ms);
    click("超级按钮_一键追踪");
    ASSERT_TRUE(waitUntil([this] { return !services.requests(FakeRoute::Detection).empty(); }));
    press("图片框_关于我们");
    press("标签_通道3");
    ASSERT_TRUE(waitUntil([this] { return !window->trackingPassRunning(); }));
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
    watchList()->setCurrentItem(watchList()->topLevelItem(0));
    click("超级按钮_不再关注");
    addWatch(gbk("圆通"), "M5", "{}", presenter);
    showWatchList();
    presenter.takeAll();
    ASSERT_EQ(watchList()->topLevelItemCount(), 4);
    ASSERT_EQ(watchList()->topLevelItem(0)->text(3), QStringLiteral("M2"));
    ASSERT_TRUE(waitUntil([this] { return !window->trackingPassRunning(); }));

    for (const char* number : {"M2", "M3", "M4"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(watchCell(number, 4), fromGbk(gbk(latestStep(number, "运输中"))));
        const std::string stored = readStoredHistory(number);
        EXPECT_NE(stored.find(gbk("运输中 ") + number), std::string::npos) << stored;
        for (const char* other : {"M1", "M2", "M3", "M4", "M5"})
            if (std::string(other) != number) {
                EXPECT_EQ(stored.find(other), std::string::npos) << other;
            }
    }
    EXPECT_EQ(watchCell("M1", 4), QStringLiteral("missing"));
    EXPECT_EQ(isWatched("M1"), 0);
    EXPECT_EQ(watchCell("M5", 4), QStringLiteral(" "));
    EXPECT_EQ(readStoredHistory("M5"), "{}");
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
        return !window->queryRunning() && !window->batchRunning() && !window->trackingPassRunning();
    }));

    EXPECT_EQ(services.maxConcurrentRequests(), 1);
    const std::vector<std::string> seen = channel1Numbers();
    ASSERT_EQ(seen.size(), 14u);
    for (std::size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i], seen[i + 1]) << i;
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
              (std::set<std::string>{"ONE", "B1", "B2", "B3", "P1", "P2", "P3"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(batchColumn(3)[r], fromGbk(gbk(latestStep(listed[r], "运输中")))) << r;
    for (const std::string& number : watched) {
        EXPECT_EQ(watchCell(number, 4), fromGbk(gbk(latestStep(number, "运输中")))) << number;
        EXPECT_NE(readStoredHistory(number).find(number), std::string::npos) << number;
    }
    const std::vector<BatchRow>& records = window->resultCopies().batchRecords;
    ASSERT_EQ(records.size(), 3u);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(records[r].waybillNumber, listed[r]);
    EXPECT_EQ(timeline.rowCount(), 2);
    EXPECT_TRUE(presenter.takeAll().empty());
}

}  // namespace

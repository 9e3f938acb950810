// 停止查询 on the batch list and the watch list, and the bold rows a
// tracking pass leaves in the watch list.
#include "list_commands_fixture.h"

namespace {

using namespace std::chrono_literals;

using RunStopTest = ListCommandsTest;

// A stop while row 2 is queried: row 2 is finished, the rows after it keep
// their cells and get no query, pane 1 says 已停止 and 查 询 is enabled again;
// the next run goes on with the rows not reached.
// Saves the batch list's menu during the run as menu-batch-running.png.
TEST_F(RunStopTest, StoppingABatchRunLeavesTheRowsAfterItUntouched) {
    const std::vector<std::string> numbers = {"N1", "N2", "N3", "N4", "N5"};
    for (const std::string& number : numbers)
        services.setStepsForNumber(number, stepsNaming(number, "派件中"));
    services.setFaultForNumber("N2", FakeFault::Delay);
    services.setFaultDelay(700ms);
    importTyped("N1\nN2\nN3\nN4\nN5");
    EXPECT_FALSE(useMenu(batchList(), QStringLiteral("停止查询"), false));

    click("超级按钮_批量查询");
    ASSERT_TRUE(waitUntil([this] { return pane(5) == QStringLiteral("2"); }));
    EXPECT_TRUE(useMenu(batchList(), QStringLiteral("停止查询"), true, "menu-batch-running.png"));
    EXPECT_TRUE(controllers->batch.running());  // until row 2 is done
    EXPECT_FALSE(useMenu(batchList(), QStringLiteral("停止查询"), false));
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.running(); }));

    EXPECT_EQ(pane(1), QStringLiteral("已停止"));
    EXPECT_EQ(pane(5), QStringLiteral("2"));
    EXPECT_TRUE(control("超级按钮_批量查询")->isEnabled());
    EXPECT_TRUE(control("超级按钮_清空")->isEnabled());
    for (BatchColumn column :
         {BatchColumn::Company, BatchColumn::LatestStep, BatchColumn::Duration}) {
        EXPECT_FALSE(batchCell(1, column).isEmpty()) << columnIndex(column);
        for (int row = 2; row < 5; ++row) EXPECT_EQ(batchCell(row, column), QString());
    }
    EXPECT_EQ(channel1Numbers(), (std::vector<std::string>{"N1", "N1", "N2", "N2"}));

    services.clearRequests();
    runBatchToEnd();
    EXPECT_EQ(pane(1), QStringLiteral("工作完成 "));
    EXPECT_EQ(channel1Numbers(), (std::vector<std::string>{"N3", "N3", "N4", "N4", "N5", "N5"}));
}

// The same for a tracking pass from the watch list: rows not reached keep
// their latest step on the list and their stored history.
// Saves the watch list's menu during the pass as menu-watch-running.png.
TEST_F(RunStopTest, StoppingATrackingPassLeavesTheRowsAfterItUntouched) {
    watch({"W1", "W2", "W3", "W4"});
    for (const char* number : {"W1", "W2", "W3", "W4"})
        services.setStepsForNumber(number, stepsNaming(number, "派件中"));
    services.setFaultForNumber("W2", FakeFault::Delay);
    services.setFaultDelay(700ms);
    EXPECT_FALSE(useMenu(watchList(), QStringLiteral("停止查询"), false));

    click("超级按钮_一键追踪");
    ASSERT_TRUE(waitUntil([this] { return pane(5) == QStringLiteral("2"); }));
    EXPECT_TRUE(useMenu(watchList(), QStringLiteral("停止查询"), true, "menu-watch-running.png"));
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));

    EXPECT_EQ(pane(1), QStringLiteral("已停止"));
    EXPECT_TRUE(control("超级按钮_一键追踪")->isEnabled());
    EXPECT_NE(watchCell("W2", WatchColumn::LatestStep), QStringLiteral("t old W2"));
    EXPECT_NE(store->readStoredHistory("W2").find("W2"), std::string::npos);
    for (const char* number : {"W3", "W4"}) {
        EXPECT_EQ(watchCell(number, WatchColumn::LatestStep), QStringLiteral("t old ") + number);
        EXPECT_EQ(store->readStoredHistory(number),
                  std::string("{\"r\":[{\"time\":\"t\",\"context\":\"old ") + number + "\"}]}");
    }
    EXPECT_EQ(channel1Numbers(), (std::vector<std::string>{"W1", "W1", "W2", "W2"}));
}

// Rows whose latest step a pass changed are bold, in every column, until
// the list is reloaded; a row whose query failed or whose latest step came
// back the same is not.
TEST_F(RunStopTest, RowsAPassChangedAreBoldUntilTheListIsReloaded) {
    watch({"W1", "W2", "W3"});
    services.setStepsForNumber("W1", stepsNaming("W1", "派件中"));
    services.setFaultForNumber("W2", FakeFault::HttpError);
    services.setStepsForNumber("W3", stepsNaming("W3", "到达转运中心"));
    const auto boldRows = [this] {
        std::vector<std::string> bold;
        for (const char* number : {"W1", "W2", "W3"}) {
            SCOPED_TRACE(number);
            const int row = watchRow(number);
            if (row >= 0 && drawnBold(watchList(), row)) bold.push_back(number);
        }
        return bold;
    };
    EXPECT_EQ(boldRows(), std::vector<std::string>{});
    runPassToEnd();
    EXPECT_EQ(boldRows(), (std::vector<std::string>{"W1", "W3"}));
    shoot("watch-list-changed-rows.png");
    showWatchList();
    EXPECT_EQ(boldRows(), std::vector<std::string>{});

    services.setStepsForNumber("W3", stepsNaming("W3", "派件中"));
    runPassToEnd();
    EXPECT_EQ(boldRows(), std::vector<std::string>{"W3"});
}

}  // namespace

// The batch run through the window: columns, counters, records, buttons,
// and its queries kept apart from a single query's.
#include <algorithm>
#include <set>

#include "batch_window_fixture.h"

namespace {

using namespace std::chrono_literals;

class BatchRunTest : public BatchWindowTest {
  protected:
    // Panes 5 to 15: position, then 已签收, 派送中, 运输中, 异常件, 待揽收.
    QStringList counterPanes() const {
        QStringList texts;
        for (int p = 5; p <= 15; p += 2) texts << pane(p);
        return texts;
    }
};

std::string latestStep(const std::string& number, const std::string& latest) {
    return "2024-03-04 18:20:00 " + latest + " " + number;
}

// Also saves the batch tab after the run as batch-run.png (see saveScreen).
TEST_F(BatchRunTest, RowsShowTheirOutcomeAndTheCountersAddUp) {
    services.setStepsForNumber("S1", stepsNaming("S1", "【上海市】快件已签收"));
    services.setFaultForNumber("F2", FakeFault::HttpError);
    services.setStepsForNumber("E3", {});
    services.setStepsForNumber("B4", stepsNaming("B4", "派件员已派件，快件已签收"));
    services.setStepsForNumber("P5", stepsNaming("P5", "【上海市】快件正在派件"));
    services.setStepsForNumber("R6", stepsNaming("R6", "收件人拒收"));
    services.setStepsForNumber("J7", stepsNaming("J7", "快件异常，收件人拒收"));
    importTyped("S1\nF2\nE3\nB4\nP5\nR6\nJ7");
    click("超级按钮_批量查询");
    EXPECT_EQ(pane(1), QStringLiteral("开始工作"));
    EXPECT_FALSE(control("超级按钮_批量查询")->isEnabled());
    EXPECT_FALSE(control("超级按钮_清空")->isEnabled());
    EXPECT_TRUE(control("超级按钮_一键追踪")->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.running(); }));
    EXPECT_TRUE(control("超级按钮_批量查询")->isEnabled());
    EXPECT_TRUE(control("超级按钮_清空")->isEnabled());

    EXPECT_EQ(batchColumn(BatchColumn::Company),
              (QStringList{"中通", "", "中通", "中通", "中通", "中通", "中通"}));
    EXPECT_EQ(batchColumn(BatchColumn::LatestStep),
              (QStringList{fromGbk(gbk(latestStep("S1", "【上海市】快件已签收"))),
                           QStringLiteral("无物流信息"), QStringLiteral(" "),
                           fromGbk(gbk(latestStep("B4", "派件员已派件，快件已签收"))),
                           fromGbk(gbk(latestStep("P5", "【上海市】快件正在派件"))),
                           fromGbk(gbk(latestStep("R6", "收件人拒收"))),
                           fromGbk(gbk(latestStep("J7", "快件异常，收件人拒收")))}));
    EXPECT_EQ(batchColumn(BatchColumn::Duration),
              (QStringList{"2天2时", "", "", "2天2时", "2天2时", "2天2时", "2天2时"}));
    EXPECT_EQ(pane(1), QStringLiteral("工作完成 "));
    // Every counter differs from its neighbours, so a pane written with
    // another's count shows.
    EXPECT_EQ(counterPanes(), (QStringList{"7", "2", "1", "1", "2", "1"}));

    const std::vector<BatchRow>& records = controllers->batch.records();
    ASSERT_EQ(records.size(), 7u);
    const bool filled[] = {true, false, true, true, true, true, true};
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        const BatchRow& record = records[static_cast<std::size_t>(r)];
        EXPECT_EQ(record.waybillNumber,
                  filled[r] ? toGbk(batchColumn(BatchColumn::Waybill)[r]) : "");
        if (filled[r]) {
            EXPECT_EQ(fromGbk(record.latestStepText), batchColumn(BatchColumn::LatestStep)[r]);
        }
    }
    ASSERT_FALSE(lastResult.contexts.empty());
    EXPECT_EQ(lastResult.contexts.front(), gbk("快件异常，收件人拒收 J7"));
    const std::lock_guard<std::mutex> lock(state->lock);
    ASSERT_EQ(state->batchRows.size(), 7u);
    EXPECT_EQ(state->batchRows[3].historyText, records[3].historyText);

    saveScreen("batch-run.png");
}

// A second run queries only the rows still without a company, counts only
// those, and keeps the records of the rows it passed over.
TEST_F(BatchRunTest, SecondRunQueriesOnlyRowsWithoutCompany) {
    for (const char* number : {"T1", "T2", "T3", "T4"})
        services.setStepsForNumber(number, stepsNaming(number, "派件中"));
    services.setFaultForNumber("T2", FakeFault::Garbage);
    services.setFaultForNumber("T4", FakeFault::EmptyBody);
    importTyped("T1\nT2\nT3\nT4");
    runBatchToEnd();
    EXPECT_EQ(counterPanes(), (QStringList{"4", "0", "2", "0", "0", "2"}));

    services.setFaultForNumber("T2", FakeFault::None);
    services.clearRequests();
    runBatchToEnd();
    const std::vector<std::string> seen = channel1Numbers();
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), (std::set<std::string>{"T2", "T4"}));
    EXPECT_EQ(batchColumn(BatchColumn::LatestStep)[1], fromGbk(gbk(latestStep("T2", "派件中"))));
    EXPECT_EQ(batchColumn(BatchColumn::LatestStep)[3], QStringLiteral("无物流信息"));
    EXPECT_EQ(counterPanes(), (QStringList{"4", "0", "1", "0", "0", "1"}));
    const std::vector<BatchRow>& records = controllers->batch.records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].waybillNumber, "T1");
    EXPECT_EQ(records[1].waybillNumber, "T2");
    EXPECT_EQ(records[2].waybillNumber, "T3");
    EXPECT_EQ(records[3].waybillNumber, "");

    // Every row has a company now but T4: a run over rows that all have one
    // queries nothing and leaves the counters as they were.
    services.setFaultForNumber("T4", FakeFault::None);
    runBatchToEnd();
    services.clearRequests();
    runBatchToEnd();
    EXPECT_TRUE(services.allRequests().empty());
    EXPECT_EQ(counterPanes(), (QStringList{"4", "0", "1", "0", "0", "0"}));
}

TEST_F(BatchRunTest, AChannelChosenDuringTheRunAppliesFromTheNextRow) {
    services.setAnswerDelay(150ms);
    importTyped("K1\nK2\nK3");
    click("超级按钮_批量查询");
    ASSERT_TRUE(waitUntil([this] { return !services.requests(FakeRoute::Detection).empty(); }));
    press("图片框_关于我们");
    press("标签_通道2");
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.running(); }));
    EXPECT_EQ(channel1Numbers(), (std::vector<std::string>{"K1", "K1"}));
    std::vector<std::string> viaApi;
    for (const RecordedRequest& request : services.requests(FakeRoute::TrackingApi))
        viaApi.push_back(queryParameter(request.target, "Express"));
    EXPECT_EQ(viaApi, (std::vector<std::string>{"K2", "K3"}));
    EXPECT_EQ(batchColumn(BatchColumn::Company), (QStringList{"中通", "中通快递", "中通快递"}));
}

// (That the run leaves the row reached as it was is the work status's.)
TEST_F(BatchRunTest, AnEmptyListStartsAndFinishesAtOnce) {
    click("超级按钮_批量查询");
    EXPECT_EQ(pane(1), QStringLiteral("开始工作"));
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.running(); }));
    EXPECT_EQ(pane(1), QStringLiteral("工作完成 "));
    EXPECT_EQ(pane(5), QString());
    EXPECT_TRUE(services.allRequests().empty());
}

// A single query started while the run works on its first row waits for
// the query lock and runs between two rows: the services see one query's
// requests at a time, and every outcome lands where it belongs.
TEST_F(BatchRunTest, ASingleQueryDuringTheRunNeverInterleavesWithItsRows) {
    services.setAnswerDelay(60ms);
    const std::vector<std::string> numbers = {"Q1", "Q2", "Q3", "Q4"};
    for (const std::string& number : numbers)
        services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    services.setStepsForNumber("SINGLE", stepsNaming("SINGLE", "单个查询"));
    importTyped("Q1\nQ2\nQ3\nQ4");
    click("超级按钮_批量查询");
    ASSERT_TRUE(waitUntil([this] { return !services.requests(FakeRoute::Detection).empty(); }));
    control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("SINGLE"));
    click("超级按钮_单个查询");
    ASSERT_TRUE(waitUntil(
        [this] { return !controllers->batch.running() && !controllers->query.running(); }));

    EXPECT_EQ(services.maxConcurrentRequests(), 1);
    const std::vector<std::string> seen = channel1Numbers();
    ASSERT_EQ(seen.size(), 10u);
    for (std::size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i], seen[i + 1]) << i;
    const auto single = std::find(seen.begin(), seen.end(), "SINGLE") - seen.begin();
    EXPECT_GT(single, 0);
    EXPECT_LT(single, 8);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(batchColumn(BatchColumn::LatestStep)[r],
                  fromGbk(gbk(latestStep(numbers[static_cast<std::size_t>(r)], "运输中"))))
            << r;
    EXPECT_EQ(timeline.rowCount(), 2);
    EXPECT_TRUE(presenter.takeAll().empty());
}

}  // namespace

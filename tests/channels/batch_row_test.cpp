#include <gtest/gtest.h>

#include "channel_fixture.h"
#include "core/duration_text.h"
#include "core/history_text.h"
#include "core/query_runs.h"

namespace {

class BatchRowTest : public ChannelTest {
  protected:
    void allocateRows(std::size_t count, const BatchRow& filler) {
        const std::lock_guard<std::mutex> lock(queryLock);
        batchRows.assign(count, filler);
    }
    std::vector<BatchRow> rows() {
        const std::lock_guard<std::mutex> lock(queryLock);
        return batchRows;
    }
};

void expectRowEquals(const BatchRow& got, const BatchRow& expected) {
    EXPECT_EQ(got.waybillNumber, expected.waybillNumber);
    EXPECT_EQ(got.companyName, expected.companyName);
    EXPECT_EQ(got.historyText, expected.historyText);
    EXPECT_EQ(got.durationText, expected.durationText);
    EXPECT_EQ(got.latestStepText, expected.latestStepText);
}

TEST_F(BatchRowTest, SuccessFillsTheRowFromTheOutcome) {
    services.setCompanyName("中通快递");
    services.setSteps(stepsAABA());
    const std::string firstContext = gbk(stepsAABA()[0].context);
    for (ChannelId channel : {1, 2, 3}) {
        allocateRows(3, BatchRow{});
        ASSERT_TRUE(queryIntoBatchRow(channel, "75123456789012", 2, services.hosts())) << channel;
        const std::vector<BatchRow> got = rows();
        TrackResult expected = result();
        ASSERT_EQ(expected.times.size(), 3u);
        EXPECT_EQ(got[1].waybillNumber, "75123456789012");
        EXPECT_EQ(got[1].companyName, channel == 1 ? gbk("中通") : gbk("中通快递"));
        EXPECT_EQ(got[1].historyText, buildHistoryText(expected));
        EXPECT_EQ(got[1].durationText, gbk("3天3时"));
        EXPECT_EQ(got[1].latestStepText, "2020-11-08 09:10:11 " + firstContext);
        expectRowEquals(got[0], BatchRow{});
        expectRowEquals(got[2], BatchRow{});
    }
}

TEST_F(BatchRowTest, SuccessWithoutStepsGivesEmptyHistoryFields) {
    services.setSteps({});
    allocateRows(1, BatchRow{});
    ASSERT_TRUE(queryIntoBatchRow(1, "75123456789012", 1, services.hosts()));
    const BatchRow got = rows()[0];
    EXPECT_EQ(got.historyText, "{}");
    EXPECT_EQ(got.durationText, "");
    EXPECT_EQ(got.latestStepText, " ");
}

TEST_F(BatchRowTest, FailureLeavesTheRowAsItWas) {
    const BatchRow sentinel{"n", "c", "{}", "d", "l"};
    services.setTrackingMessage("OK");
    services.setApiCode("5001");
    services.setCompanyName("");
    for (ChannelId channel : {1, 2, 3, 0, 4}) {
        allocateRows(2, sentinel);
        EXPECT_FALSE(queryIntoBatchRow(channel, "75123456789012", 1, services.hosts())) << channel;
        for (const BatchRow& row : rows()) expectRowEquals(row, sentinel);
    }
}

TEST_F(BatchRowTest, RowOutsideTheListQueriesNothing) {
    allocateRows(2, BatchRow{});
    EXPECT_FALSE(queryIntoBatchRow(1, "75123456789012", 0, services.hosts()));
    EXPECT_FALSE(queryIntoBatchRow(2, "75123456789012", 3, services.hosts()));
    EXPECT_TRUE(services.allRequests().empty());
}

TEST_F(BatchRowTest, SingleQueryOutcomeCopiesResultAndHistory) {
    services.setSteps(stepsAABA());
    services.setApiCode("1001");
    const SingleQueryOutcome failed = runQueryLocked(2, "75123456789012", services.hosts());
    EXPECT_EQ(failed.status, 0);
    EXPECT_EQ(failed.message, gbk("请输入快递单号！"));
    EXPECT_EQ(failed.historyText, "");

    const SingleQueryOutcome outcome = runQueryLocked(3, "75123456789012", services.hosts());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.result.times, result().times);
    EXPECT_EQ(outcome.result.contexts.size(), 3u);
    EXPECT_EQ(outcome.historyText, buildHistoryText(outcome.result));

    const SingleQueryOutcome none = runQueryLocked(0, "75123456789012", services.hosts());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.message, "");
}

}  // namespace

/*
 * Tests queryIntoBatchRow and runQueryLocked against ChannelTest's fake services. On success,
 * queryIntoBatchRow runs one channel's query for a waybill and fills the record at a one-based
 * index in the vector the caller passes. It can also copy that record and the channel's current
 * result into BatchRowCopies. The fixture's helpers read and write state.batchRows under
 * state.lock. The tests show that filling a private vector leaves the shared rows alone, that a
 * failure leaves the target as it was, and that an index outside the vector sends no request.
 */
#include <gtest/gtest.h>

#include "channel_fixture.h"
#include "core/duration_text.h"
#include "core/history_text.h"
#include "core/query_runs.h"

namespace {

class BatchRowTest : public ChannelTest {
  protected:
    // Replaces the shared rows, under state.lock, with count copies of filler, so later checks can
    // tell whether any of them was written.
    void allocateBatchRows(std::size_t count, const BatchRow& filler) {
        const std::lock_guard<std::mutex> lock(state.lock);
        state.batchRows.assign(count, filler);
    }
    // Returns a copy taken under the lock, so the checks read a snapshot and not the live vector.
    std::vector<BatchRow> batchRowsNow() {
        const std::lock_guard<std::mutex> lock(state.lock);
        return state.batchRows;
    }
};

// Compares the five text fields one by one, so a failure names the field that differs.
void expectRowEquals(const BatchRow& got, const BatchRow& expected) {
    EXPECT_EQ(got.waybillNumber, expected.waybillNumber);
    EXPECT_EQ(got.companyName, expected.companyName);
    EXPECT_EQ(got.historyText, expected.historyText);
    EXPECT_EQ(got.durationText, expected.durationText);
    EXPECT_EQ(got.latestStepText, expected.latestStepText);
}

// Compares the three parts of a result separately for the same reason.
void expectResultEquals(const TrackResult& got, const TrackResult& expected) {
    EXPECT_EQ(got.companyName, expected.companyName);
    EXPECT_EQ(got.times, expected.times);
    EXPECT_EQ(got.contexts, expected.contexts);
}

// The target records are the caller's: filling a tracking pass's own records
// leaves batchRows alone, and the copies are what the query left.
TEST_F(BatchRowTest, SuccessFillsTheRowFromTheOutcome) {
    services.setCompanyName("中通快递");
    services.setSteps(stepsAABA());
    const std::string firstContext = gbk(stepsAABA()[0].context);
    // Every field holds a marker, so any write into the shared rows would show.
    const BatchRow sentinel{"n", "c", "{}", "d", "l"};
    for (ChannelId channel : {1, 2, 3}) {
        allocateBatchRows(2, sentinel);
        // A private vector of three rows. The index 2 passed below is one-based and lands in
        // records[1], leaving its neighbours default.
        std::vector<BatchRow> records(3);
        BatchRowCopies copies;
        ASSERT_TRUE(queryIntoBatchRow(state, channel, "75123456789012", records, 2,
                                      services.hosts(), &copies))
            << channel;
        // result() is the channel's current result after the query; the history text and the
        // copies are checked against it.
        TrackResult expected = result();
        ASSERT_EQ(expected.times.size(), 3u);
        EXPECT_EQ(records[1].waybillNumber, "75123456789012");
        // Channel 1 names the company from its detection answer, which the fake gives as 中通.
        // Channels 2 and 3 take the name set above.
        EXPECT_EQ(records[1].companyName, channel == 1 ? gbk("中通") : gbk("中通快递"));
        EXPECT_EQ(records[1].historyText, buildHistoryText(expected));
        // Matches the 3 days 3 hours 10 minutes between the earliest kept time, 2020-11-05
        // 06:00:00, and the latest, 2020-11-08 09:10:11, with the minutes dropped.
        EXPECT_EQ(records[1].durationText, gbk("3天3时"));
        // The latest step text is the newest time, one space, then that step's context in GBK.
        EXPECT_EQ(records[1].latestStepText, "2020-11-08 09:10:11 " + firstContext);
        expectRowEquals(records[0], BatchRow{});
        expectRowEquals(records[2], BatchRow{});
        expectRowEquals(copies.record, records[1]);
        expectResultEquals(copies.result, expected);
        // Every shared row still holds the sentinel, so the query wrote only into records.
        for (const BatchRow& row : batchRowsNow()) expectRowEquals(row, sentinel);
    }
}

TEST_F(BatchRowTest, SuccessWithoutStepsGivesEmptyHistoryFields) {
    services.setSteps({});
    allocateBatchRows(1, BatchRow{});
    ASSERT_TRUE(
        queryIntoBatchRow(state, 1, "75123456789012", state.batchRows, 1, services.hosts()));
    const BatchRow got = batchRowsNow()[0];
    // With no steps the history is an empty object, the duration is empty, and the latest step is
    // only the space between an empty time and an empty context.
    EXPECT_EQ(got.historyText, "{}");
    EXPECT_EQ(got.durationText, "");
    EXPECT_EQ(got.latestStepText, " ");
}

// A failed query hands out the untouched row and currentResult as the
// channel left it: channel 2 with an unknown code leaves it as it was.
TEST_F(BatchRowTest, FailureLeavesTheRowAsItWas) {
    const BatchRow sentinel{"n", "c", "{}", "d", "l"};
    const TrackResult before{"before", {"2020-01-01 00:00:00"}, {"old step"}};
    // Channel 1 rejects a message other than exactly ok, and channel 2 rejects code 5001. Channels
    // 0 and 4 fail as well.
    services.setTrackingMessage("OK");
    services.setApiCode("5001");
    services.setCompanyName("");
    for (ChannelId channel : {1, 2, 3, 0, 4}) {
        setResult(before);
        allocateBatchRows(2, sentinel);
        BatchRowCopies copies;
        EXPECT_FALSE(queryIntoBatchRow(state, channel, "75123456789012", state.batchRows, 1,
                                       services.hosts(), &copies))
            << channel;
        for (const BatchRow& row : batchRowsNow()) expectRowEquals(row, sentinel);
        expectRowEquals(copies.record, sentinel);
        // copies.result mirrors the current result after the call, whatever the channel did to it.
        expectResultEquals(copies.result, result());
        // Channel 1 empties its steps on failure, as its own tests show, so only the channels
        // other than 1 and 3 are held to the earlier result.
        if (channel != 1 && channel != 3) expectResultEquals(copies.result, before);
    }
}

// Index 0, an index past the end and an empty vector are all refused before any request is sent,
// and copies keeps its earlier contents.
TEST_F(BatchRowTest, RowOutsideTheListQueriesNothing) {
    allocateBatchRows(2, BatchRow{});
    BatchRowCopies copies;
    copies.record.waybillNumber = "untouched";
    EXPECT_FALSE(queryIntoBatchRow(state, 1, "75123456789012", state.batchRows, 0, services.hosts(),
                                   &copies));
    EXPECT_FALSE(queryIntoBatchRow(state, 2, "75123456789012", state.batchRows, 3, services.hosts(),
                                   &copies));
    std::vector<BatchRow> none;
    EXPECT_FALSE(queryIntoBatchRow(state, 3, "75123456789012", none, 1, services.hosts(), &copies));
    EXPECT_TRUE(services.allRequests().empty());
    EXPECT_EQ(copies.record.waybillNumber, "untouched");
}

TEST_F(BatchRowTest, SingleQueryOutcomeCopiesResultAndHistory) {
    services.setSteps(stepsAABA());
    services.setApiCode("1001");
    // Channel 2 with code 1001 fails with that code's message and gives no history text.
    const SingleQueryOutcome failed = runQueryLocked(state, 2, "75123456789012", services.hosts());
    EXPECT_EQ(failed.status, 0);
    EXPECT_EQ(failed.message, gbk("请输入快递单号！"));
    EXPECT_EQ(failed.historyText, "");

    // Channel 3 succeeds here even though code 1001 is still set, and its history text is built
    // from the result it returns.
    const SingleQueryOutcome outcome = runQueryLocked(state, 3, "75123456789012", services.hosts());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.result.times, result().times);
    EXPECT_EQ(outcome.result.contexts.size(), 3u);
    EXPECT_EQ(outcome.historyText, buildHistoryText(outcome.result));

    // Channel 0 queries nothing and gives status 0 with an empty message.
    const SingleQueryOutcome none = runQueryLocked(state, 0, "75123456789012", services.hosts());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.message, "");
}

}  // namespace

/*
 * Tests runBatch and runTrackingPass against fake tracking services and a fresh copy of the follow
 * database in a temporary directory. A RecordingListener keeps each rowStarted, rowDone and
 * runDone call in order. Its afterRow hook runs inside a run, between rows, so a test can change
 * the channel or ask for a stop mid-run. The checks cover row numbers, which count from 1, and the
 * records left in state.batchRows. They also cover the counters carried on each report, the
 * histories in the store, the pauses between rows, stops, and waits for a database write lock.
 */
#include "batch/row_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "batch/batch_records.h"
#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "query_parameters.h"
#include "sqlite_write_lock.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace {

// What a run told its listener, in order.
struct Heard {
    // Row numbers count from 1, so row n is rows[n - 1]; rows passed over are never announced.
    std::vector<std::size_t> started;
    // Copies of each RowReport, so a test can still read a report's record and result after the
    // run has moved on.
    std::vector<RowReport> done;
    std::vector<RunEnd> finished;
};

// Returns the counts in the lists' order: 已签收, 派送中, 运输中, 异常件, 待揽收.
std::vector<std::size_t> countsOf(const StateCounters& counts) {
    std::vector<std::size_t> shown;
    for (DeliveryState state : kCountedStates) shown.push_back(counts.count(state));
    return shown;
}

class RecordingListener : public RowRunListener {
  public:
    void rowStarted(std::size_t row) override { heard.started.push_back(row); }
    // The report is kept before afterRow runs, so a hook that stops the run still leaves that
    // row's report in heard.done.
    void rowDone(RowReport report) override {
        heard.done.push_back(report);
        // An empty afterRow is skipped, so tests that set no hook just record.
        if (afterRow) afterRow(report.row);
    }
    void runDone(RunEnd end) override { heard.finished.push_back(end); }

    Heard heard;
    std::function<void(std::size_t)> afterRow;
};

// Two steps, newest first. The newest step ends with the number, so a record shows which query it
// came from. The gap between the two steps is 2 days, 2 hours and 16 minutes, which reads as 2天2时.
std::vector<FakeStep> stepsNaming(const std::string& number, const std::string& latest) {
    return {{"2024-03-04 18:20:00", latest + " " + number},
            {"2024-03-02 16:03:09", "快件已揽收 " + number}};
}

class RowRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One leftover row from an earlier run. A batch run replaces it with one row per input
        // row, while a tracking pass must leave it as it is.
        state.batchRows = {BatchRow{"earlier", "run", "{}", "", " "}};
        std::string name = (std::filesystem::temp_directory_path() / "batch-run-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside name's own buffer, so each test gets its own new
        // directory.
        runDirectory = mkdtemp(name.data());
        // The run works on a copy, so the database at FOLLOW_DB_PATH is never written.
        std::filesystem::copy_file(FOLLOW_DB_PATH, runDirectory / "follow.db");
        ASSERT_EQ(store.open(runDirectory).health, StoreHealth::Usable);
        // Points every query at the fake services. A zero pause keeps the tests from sleeping
        // between rows.
        settings.hosts = services.hosts();
        settings.pause = std::chrono::milliseconds(0);
    }
    void TearDown() override { std::filesystem::remove_all(runDirectory); }

    std::vector<BatchRow> batchRowsNow() {
        // Runs write batchRows under state.lock, so a read takes the same lock.
        const std::lock_guard<std::mutex> lock(state.lock);
        return state.batchRows;
    }

    void watch(const std::string& number, const std::string& history) {
        // Every watched number is filed under 中通 with the given history, which later checks
        // compare against readStoredHistory.
        ASSERT_EQ(store.addWatch(gbk("中通"), number, history).kind, WatchChange::Done) << number;
    }

    FakeTrackingServices services;
    QueryState state;
    std::filesystem::path runDirectory;
    WatchStore store;
    RowRunSettings settings;
    RecordingListener listener;
};

std::string latestOf(const std::string& number, const char* latest) {
    // The text a record's latest step should have for stepsNaming's newest step: its time, the GBK
    // text, then the number.
    return "2024-03-04 18:20:00 " + gbk(latest) + " " + number;
}

// Rows with a company are passed over without a query; the others are
// queried in order and reported with their records and the counters so far.
// A failed row's record is blank.
TEST_F(RowRunTest, BatchRunQueriesRowsWithoutCompanyAndReportsEach) {
    // A1 is signed, C3 fails over HTTP, D4 has no steps and F6 is refused. B2 and G7 have a
    // company, even the odd "x", so they are passed over.
    services.setStepsForNumber("A1", stepsNaming("A1", "派件员已取件，快件已签收"));
    services.setFaultForNumber("C3", FakeFault::HttpError);
    services.setStepsForNumber("D4", {});
    services.setStepsForNumber("F6", stepsNaming("F6", "拒收"));
    const std::vector<BatchRunRow> rows = {{"A1", ""}, {"B2", gbk("中通")}, {"C3", ""},
                                           {"D4", ""}, {"F6", ""},          {"G7", "x"}};
    runBatch(state, rows, settings, listener);

    const Heard& heard = listener.heard;
    // Only rows 1, 3, 4 and 5 are started; rows 2 and 6 carry a company.
    EXPECT_EQ(heard.started, (std::vector<std::size_t>{1, 3, 4, 5}));
    ASSERT_EQ(heard.done.size(), 4u);
    const struct {
        std::size_t row;
        bool ok;
        std::string company, latestStep, duration;  // of the report's record
        std::vector<std::size_t> counts;            // after the row, in the lists' order
    } expected[] = {
        {1,
         true,
         gbk("中通"),
         latestOf("A1", "派件员已取件，快件已签收"),
         gbk("2天2时"),
         {1, 0, 0, 0, 0}},
        {3, false, "", "", "", {1, 0, 0, 0, 1}},
        {4, true, gbk("中通"), " ", "", {1, 0, 1, 0, 1}},
        {5, true, gbk("中通"), latestOf("F6", "拒收"), gbk("2天2时"), {1, 0, 1, 1, 1}},
    };
    for (std::size_t k = 0; k < heard.done.size(); ++k) {
        const RowReport& report = heard.done[k];
        SCOPED_TRACE(report.waybill);
        EXPECT_EQ(report.row, expected[k].row);
        EXPECT_EQ(report.waybill, rows[report.row - 1].waybill);
        EXPECT_EQ(report.ok, expected[k].ok);
        EXPECT_EQ(report.record.waybillNumber, expected[k].ok ? report.waybill : "");
        EXPECT_EQ(report.record.companyName, expected[k].company);
        EXPECT_EQ(report.record.latestStepText, expected[k].latestStep);
        EXPECT_EQ(report.record.durationText, expected[k].duration);
        EXPECT_FALSE(report.storeFailure.failed());
        EXPECT_EQ(countsOf(report.counts), expected[k].counts);
    }
    ASSERT_EQ(heard.finished.size(), 1u);
    // Not stopped, and 6 rows in all, the two passed over included.
    EXPECT_EQ(heard.finished[0], (RunEnd{false, 6}));

    // Records: one per row at the start, filled for the rows that succeeded.
    const std::vector<BatchRow> records = batchRowsNow();
    ASSERT_EQ(records.size(), rows.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Indexes 0, 3 and 4 are A1, D4 and F6. The passed-over B2 and G7 stay blank because no
        // earlier run filled them, and C3 failed.
        const bool filled = i == 0 || i == 3 || i == 4;
        EXPECT_EQ(records[i].waybillNumber, filled ? rows[i].waybill : "") << i;
    }
    EXPECT_EQ(heard.done[0].record.latestStepText, records[0].latestStepText);
    EXPECT_EQ(heard.done[1].record.waybillNumber, "");
    // The failed row's copy of currentResult is what channel 1 left: no steps.
    EXPECT_TRUE(heard.done[1].result.times.empty());
    // contexts holds step texts newest first, so front() is the refusal step.
    EXPECT_EQ(heard.done[3].result.contexts.front(), gbk("拒收 F6"));
    std::vector<std::string> detected;
    for (const RecordedRequest& request : services.requests(FakeRoute::Detection))
        detected.push_back(queryParameter(request.target, "text"));
    // Detection is asked only for the queried numbers, in row order; B2 and G7 never reach the
    // services.
    EXPECT_EQ(detected, (std::vector<std::string>{"A1", "C3", "D4", "F6"}));
}

TEST_F(RowRunTest, EachRowReadsTheChannelAfresh) {
    // After row 1 the channel becomes 2 and after row 2 it becomes 3. Each channel uses its own
    // route, so one request per route shows that every row read the channel again.
    listener.afterRow = [this](std::size_t row) { state.setChannel(row == 1 ? 2 : 3); };
    runBatch(state, {{"R1", ""}, {"R2", ""}, {"R3", ""}}, settings, listener);
    ASSERT_EQ(services.requests(FakeRoute::TrackingQuery).size(), 1u);
    EXPECT_EQ(queryParameter(services.requests(FakeRoute::TrackingQuery)[0].target, "postid"),
              "R1");
    ASSERT_EQ(services.requests(FakeRoute::TrackingApi).size(), 1u);
    EXPECT_EQ(queryParameter(services.requests(FakeRoute::TrackingApi)[0].target, "Express"), "R2");
    ASSERT_EQ(services.requests(FakeRoute::ExpressApi).size(), 1u);
    EXPECT_EQ(queryParameter(services.requests(FakeRoute::ExpressApi)[0].target, "nu"), "R3");
}

TEST_F(RowRunTest, EmptyListOnlyFinishes) {
    // Both kinds of run still call runDone exactly once, with no stop and no rows, and send no
    // request.
    runBatch(state, {}, settings, listener);
    runTrackingPass(state, store, {}, settings, listener);
    EXPECT_TRUE(listener.heard.started.empty());
    EXPECT_TRUE(listener.heard.done.empty());
    ASSERT_EQ(listener.heard.finished.size(), 2u);
    for (const RunEnd& end : listener.heard.finished) EXPECT_EQ(end, (RunEnd{false, 0}));
    EXPECT_TRUE(services.allRequests().empty());
}

// The pass queries every number, reports each record, stores each new
// history under its own number (quotes and backslashes byte for byte) and
// leaves batchRows to the batch run.
TEST_F(RowRunTest, TrackingPassStoresNewHistoriesUnderTheirNumbers) {
    // Each number gets its own old history, so a failed store or a failed query shows up as an
    // unchanged history.
    for (const std::string number : {"W1", "W2", "W3"}) watch(number, "old history of " + number);
    // A quote and a backslash, to check that both reach the store byte for byte.
    services.setStepsForNumber("W1", {{"2024-03-04 18:20:00", "It's \\ 'quoted' 已签收 W1"}});
    // Garbage makes W2's query fail, so its stored history must stay the old one.
    services.setFaultForNumber("W2", FakeFault::Garbage);
    services.setStepsForNumber("W3", stepsNaming("W3", "派件中"));
    const std::vector<BatchRow> before = batchRowsNow();
    runTrackingPass(state, store, {"W1", "W2", "W3"}, settings, listener);

    const Heard& heard = listener.heard;
    EXPECT_EQ(heard.started, (std::vector<std::size_t>{1, 2, 3}));
    ASSERT_EQ(heard.done.size(), 3u);
    EXPECT_TRUE(heard.done[0].ok);
    EXPECT_EQ(heard.done[0].record.latestStepText,
              "2024-03-04 18:20:00 " + gbk("It's \\ 'quoted' 已签收 W1"));
    EXPECT_FALSE(heard.done[1].ok);
    EXPECT_EQ(heard.done[1].record.waybillNumber, "");
    EXPECT_EQ(heard.done[1].record.latestStepText, "");
    EXPECT_TRUE(heard.done[2].ok);
    EXPECT_EQ(heard.done[2].record.latestStepText, latestOf("W3", "派件中"));
    for (const RowReport& report : heard.done)
        EXPECT_FALSE(report.storeFailure.failed()) << report.row;
    // Signed, out for delivery and the failed row.
    EXPECT_EQ(countsOf(heard.done[2].counts), (std::vector<std::size_t>{1, 1, 0, 0, 1}));
    EXPECT_EQ(store.readStoredHistory("W1"), heard.done[0].record.historyText);
    // The latest step keeps one backslash, but the stored history holds it doubled, so the search
    // looks for two.
    EXPECT_NE(store.readStoredHistory("W1").find(gbk("It's \\\\ 'quoted'")), std::string::npos);
    EXPECT_EQ(store.readStoredHistory("W2"), "old history of W2");
    EXPECT_EQ(store.readStoredHistory("W3"), heard.done[2].record.historyText);
    // A tracking pass leaves batchRows as the batch run left it.
    const std::vector<BatchRow> after = batchRowsNow();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].waybillNumber, before[0].waybillNumber);
}

// The k-th row fails, for every k: both runs go on, count that row as
// without information and fill every other row.
TEST_F(RowRunTest, AFailingRowNeverStopsARun) {
    const std::vector<std::string> numbers = {"K1", "K2", "K3", "K4"};
    for (const std::string& number : numbers) {
        watch(number, "{}");
        services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    }
    // k runs to numbers.size(), and that last round has no failing row, so the all-success case is
    // checked too.
    for (std::size_t k = 0; k <= numbers.size(); ++k) {
        SCOPED_TRACE(k);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            services.setFaultForNumber(numbers[i],
                                       i == k ? FakeFault::DropConnection : FakeFault::None);
        std::vector<BatchRunRow> rows;
        for (const std::string& number : numbers) rows.push_back({number, ""});
        for (bool pass : {false, true}) {
            RecordingListener heard;
            pass ? runTrackingPass(state, store, numbers, settings, heard)
                 : runBatch(state, rows, settings, heard);
            ASSERT_EQ(heard.heard.done.size(), numbers.size());
            for (std::size_t i = 0; i < numbers.size(); ++i)
                EXPECT_EQ(heard.heard.done[i].ok, i != k) << i << (pass ? " pass" : " batch");
            const StateCounters& last = heard.heard.done.back().counts;
            // The failed row counts once under NoInformation and once in failed(); every other row
            // is 运输中.
            const std::size_t failed = k < numbers.size() ? 1 : 0;
            EXPECT_EQ(last.count(DeliveryState::OtherStep), numbers.size() - failed);
            EXPECT_EQ(last.count(DeliveryState::NoInformation), failed);
            // Counted apart too, with the transport's reason on its report.
            EXPECT_EQ(last.failed(), failed);
            for (std::size_t i = 0; i < numbers.size(); ++i)
                EXPECT_EQ(heard.heard.done[i].failure.failed(), i == k) << i;
        }
    }
}

TEST_F(RowRunTest, AClearWaitingBehindALaterRunLeavesItsRecords) {
    services.setSteps(stepsNaming("L1", "运输中"));
    // Each runBatch adds one to batchRunStarts; seen is the value from before this run.
    const std::uint64_t seen = state.batchRunStarts.load();
    runBatch(state, {{"L1", ""}, {"L2", "x"}}, settings, listener);
    EXPECT_EQ(state.batchRunStarts.load(), seen + 1);
    // A release that names an older run start finds a later run has begun, so it leaves the
    // records and the current result alone.
    releaseBatchRecords(state, seen);
    EXPECT_EQ(batchRowsNow().size(), 2u);
    {
        const std::lock_guard<std::mutex> lock(state.lock);
        EXPECT_FALSE(state.currentResult.times.empty());
    }
    // A release naming the latest start empties batchRows and the result's steps, but keeps the
    // company name.
    releaseBatchRecords(state, state.batchRunStarts.load());
    EXPECT_TRUE(batchRowsNow().empty());
    const std::lock_guard<std::mutex> lock(state.lock);
    EXPECT_TRUE(state.currentResult.times.empty());
    EXPECT_TRUE(state.currentResult.contexts.empty());
    EXPECT_EQ(state.currentResult.companyName, gbk("中通"));
}

// The pause follows every queried row and no row passed over.
TEST_F(RowRunTest, ThePauseFollowsEachQueriedRowOnly) {
    std::vector<std::chrono::milliseconds> pauses;
    // The sleep hook records the pauses instead of sleeping, so the test runs at once.
    settings.pause = kRowPause;
    settings.sleep = [&pauses](std::chrono::milliseconds pause) { pauses.push_back(pause); };
    runBatch(state, {{"P1", ""}, {"P2", "x"}, {"P3", ""}, {"P4", "x"}, {"P5", "x"}}, settings,
             listener);
    // P1 and P3 are queried, so there are two pauses; the pause after P3 is still taken even
    // though only passed-over rows follow.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(2, kRowPause));
    pauses.clear();
    runTrackingPass(state, store, {"P1", "P2", "P3"}, settings, listener);
    // Three numbers give three pauses, the last row included.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, kRowPause));
}

// A row that a later run passes over keeps the record of the run that
// filled it; the rows queried again start blank.
TEST_F(RowRunTest, RowsPassedOverKeepTheirRecord) {
    services.setStepsForNumber("K1", stepsNaming("K1", "运输中"));
    services.setFaultForNumber("K2", FakeFault::HttpError);
    runBatch(state, {{"K1", ""}, {"K2", ""}}, settings, listener);
    const BatchRow first = batchRowsNow().at(0);
    ASSERT_EQ(first.waybillNumber, "K1");

    services.setStepsForNumber("K3", stepsNaming("K3", "派件中"));
    // K1 is passed over with the company its first record got. K2 is queried again and fails, so
    // its record stays blank.
    runBatch(state, {{"K1", first.companyName}, {"K2", ""}, {"K3", ""}}, settings, listener);
    const std::vector<BatchRow> records = batchRowsNow();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].historyText, first.historyText);
    EXPECT_EQ(records[0].waybillNumber, "K1");
    EXPECT_EQ(records[1].waybillNumber, "");
    EXPECT_EQ(records[2].waybillNumber, "K3");
}

// A history that cannot be stored is reported with the database's reason
// and left as stored, while the report still carries the row's new record;
// one whose lock goes away within the store's wait is stored.
TEST_F(RowRunTest, APassWaitsForAWriteLockAndReportsWhatItCouldNotStore) {
    for (const char* number : {"L1", "L2"}) {
        watch(number, "{}");
        services.setStepsForNumber(number, stepsNaming(number, "运输中"));
    }
    // The write lock below is held for this whole pass, so every store fails after its wait.
    WatchStore briefWait({std::chrono::milliseconds(100), std::chrono::milliseconds(300)});
    ASSERT_EQ(briefWait.open(runDirectory).health, StoreHealth::Usable);
    {
        SqliteWriteLock lock(runDirectory / "follow.db");
        ASSERT_TRUE(lock.locked());
        // The lock ends at the closing brace, after the pass is over.
        runTrackingPass(state, briefWait, {"L1", "L2"}, settings, listener);
    }
    ASSERT_EQ(listener.heard.done.size(), 2u);
    for (const RowReport& report : listener.heard.done) {
        SCOPED_TRACE(report.waybill);
        EXPECT_TRUE(report.ok);
        // A failed store marks only storeFailure; the query itself still succeeded and keeps its
        // new record.
        EXPECT_EQ(report.storeFailure.fault, WriteFault::Database);
        EXPECT_EQ(report.storeFailure.reason, "database is locked");
        EXPECT_EQ(report.record.latestStepText, latestOf(report.waybill, "运输中"));
        // The read uses the fixture's store, which shows that nothing reached the database file.
        EXPECT_EQ(store.readStoredHistory(report.waybill), "{}");
    }
    // Still counted by its new step.
    EXPECT_EQ(listener.heard.done[1].counts.count(DeliveryState::OtherStep), 2u);

    WatchStore longWait({std::chrono::milliseconds(100), std::chrono::seconds(20)});
    ASSERT_EQ(longWait.open(runDirectory).health, StoreHealth::Usable);
    RecordingListener second;
    auto lock = std::make_unique<SqliteWriteLock>(runDirectory / "follow.db");
    ASSERT_TRUE(lock->locked());
    // The lock is released after 400 ms, while the pass with longWait's 20-second setting is
    // already waiting for it.
    std::thread releaser([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        lock->release();
    });
    runTrackingPass(state, longWait, {"L1", "L2"}, settings, second);
    // Joined before the checks, so the release has surely happened.
    releaser.join();
    ASSERT_EQ(second.heard.done.size(), 2u);
    for (const RowReport& report : second.heard.done) {
        EXPECT_FALSE(report.storeFailure.failed()) << report.waybill;
        EXPECT_EQ(report.record.latestStepText, latestOf(report.waybill, "运输中"));
        // Both histories are stored once the lock is gone, with no failure reported.
        EXPECT_EQ(store.readStoredHistory(report.waybill), report.record.historyText);
    }
}

}  // namespace

// A stop asked for while a row is queried ends either run after that row:
// no row after it is queried, stored or given a record, and its end says
// it stopped.
TEST_F(RowRunTest, AStopEndsTheRunAfterTheRowBeingQueried) {
    for (const char* number : {"S1", "S2", "S3", "S4"}) {
        services.setStepsForNumber(number, stepsNaming(number, "派件中"));
        watch(number, "{}");
    }
    const std::vector<BatchRunRow> rows = {{"S1", ""}, {"S2", ""}, {"S3", ""}, {"S4", ""}};
    for (const bool pass : {false, true}) {
        SCOPED_TRACE(pass ? "tracking pass" : "batch run");
        RecordingListener heardHere;
        // A new flag for each run, so the second run does not start already stopped.
        settings.stopRequest = std::make_shared<std::atomic<bool>>(false);
        heardHere.afterRow = [this](std::size_t row) {
            // The stop is asked after row 2's report, so row 2 is complete and nothing after it is
            // queried.
            if (row == 2) settings.stopRequest->store(true);
        };
        // Cleared so that requests from the first run don't meet the second run's checks.
        services.clearRequests();
        if (pass)
            runTrackingPass(state, store, {"S1", "S2", "S3", "S4"}, settings, heardHere);
        else
            runBatch(state, rows, settings, heardHere);
        EXPECT_EQ(heardHere.heard.started, (std::vector<std::size_t>{1, 2}));
        ASSERT_EQ(heardHere.heard.finished.size(), 1u);
        // The stop is reported, together with all 4 rows the run was given.
        EXPECT_EQ(heardHere.heard.finished.front(), (RunEnd{true, 4}));
        for (const RecordedRequest& request : services.allRequests())
            for (const char* untouched : {"S3", "S4"})
                EXPECT_EQ(request.target.find(untouched), std::string::npos) << request.target;
        if (pass) {
            // Row 2 finished before the stop, so its history was stored; S3 keeps its "{}".
            EXPECT_NE(store.readStoredHistory("S2"), "{}");
            EXPECT_EQ(store.readStoredHistory("S3"), "{}");
        } else {
            const std::vector<BatchRow> records = batchRowsNow();
            ASSERT_EQ(records.size(), 4u);
            // The batch run still made a record for every row at its start; only row 2's record is
            // filled.
            EXPECT_FALSE(records[1].companyName.empty());
            EXPECT_TRUE(records[2].companyName.empty());
            EXPECT_TRUE(records[3].companyName.empty());
        }
    }
}

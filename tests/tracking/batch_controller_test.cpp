// The batch list without its page: imports in the order asked for, the run
// on its worker with its signals, its records, stop and clear.
#include <QFile>
#include <thread>

#include "tracking_fixture.h"

namespace {

using namespace std::chrono_literals;

// Fixture over TrackingTest for the batch list. import and runToEnd block until the controller's
// asynchronous work has ended, so the checks after them see the finished rows; an ASSERT inside
// them ends only that helper, not the calling test.
class BatchControllerTest : public TrackingTest {
  protected:
    BatchController& batch() { return controllers->batch; }
    // importText returns before any row exists. Waiting for importPending to clear is what lets
    // the caller count rows straight away.
    void import(const QString& text) {
        batch().importText(text);
        ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));
    }
    // Waits until running() is false, so every row of the run has been reported when this returns.
    void runToEnd() {
        batch().start();
        ASSERT_TRUE(waitUntil([this] { return !batch().running(); }));
    }
    // Cells come back as std::string. Where they hold Chinese text, the tests compare them with
    // gbk(...) of the expected words.
    std::string cell(int row, BatchColumn column) { return batch().model().cellText(row, column); }
};

// The text holds an empty line, a padded number and the full-width "Ｃ３". The expected result drops
// the empty line, trims the spaces and reads the full-width pair as "C3", so three rows. One
// rowsAppended carries 2 for those three rows. The status board changes once, to Imported with a
// count of 3.
TEST_F(BatchControllerTest, ImportedNumbersBecomeRowsAndTheStatusSaysHowMany) {
    QSignalSpy appended(&batch(), &BatchController::rowsAppended);
    QSignalSpy told(&controllers->status, &WorkStatusBoard::changed);
    QSignalSpy settled(&batch(), &BatchController::importsSettled);
    import(QStringLiteral("A1\n\n  B2  \nＣ３\n"));

    ASSERT_EQ(batch().model().rowCount(), 3);
    EXPECT_EQ(cell(0, BatchColumn::Waybill), "A1");
    EXPECT_EQ(cell(1, BatchColumn::Waybill), "B2");
    EXPECT_EQ(cell(2, BatchColumn::Waybill), "C3");
    // The serial column counts from 1: row index 2 shows "3".
    EXPECT_EQ(cell(2, BatchColumn::Serial), "3");
    ASSERT_EQ(appended.count(), 1);
    EXPECT_EQ(appended.first().at(0).toInt(), 2);
    EXPECT_EQ(settled.count(), 1);
    ASSERT_EQ(told.count(), 1);
    const auto status = told.first().at(0).value<WorkStatus>();
    EXPECT_EQ(status.work, WorkState::Imported);
    EXPECT_EQ(status.imported, 3u);
}

// OK1 answers 已签收, BAD2 meets an HTTP error and OK3 answers 派件中. The run toggles runningChanged
// true then false and sends rowDone once per row, in list order.
TEST_F(BatchControllerTest, ARunFillsEachRowAndReportsItInOrder) {
    services.setStepsForNumber("OK1", stepsNaming("OK1", "已签收"));
    services.setFaultForNumber("BAD2", FakeFault::HttpError);
    services.setStepsForNumber("OK3", stepsNaming("OK3", "派件中"));
    import(QStringLiteral("OK1\nBAD2\nOK3"));
    QSignalSpy running(&batch(), &BatchController::runningChanged);
    QSignalSpy done(&batch(), &BatchController::rowDone);

    batch().start();
    // running() is already true straight after start(), before the worker has answered anything.
    EXPECT_TRUE(batch().running());
    ASSERT_TRUE(waitUntil([this] { return !batch().running(); }));

    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_FALSE(running.at(1).at(0).toBool());
    ASSERT_EQ(done.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(done.at(i).at(0).value<RowReport>().row, static_cast<std::size_t>(i + 1));
    EXPECT_EQ(cell(0, BatchColumn::Company), gbk("中通"));
    EXPECT_EQ(cell(0, BatchColumn::LatestStep), gbk("2024-03-04 18:20:00 已签收 OK1"));
    // Only non-empty is checked, since the duration follows from the step times rather than a
    // fixed text.
    EXPECT_FALSE(cell(0, BatchColumn::Duration).empty());
    EXPECT_EQ(cell(1, BatchColumn::Company), "");
    // The failed row gets no company, and its status cell reads 无物流信息.
    EXPECT_EQ(cell(1, BatchColumn::LatestStep), gbk("无物流信息"));
    EXPECT_EQ(cell(2, BatchColumn::LatestStep), gbk("2024-03-04 18:20:00 派件中 OK3"));

    // HasRecord is read through column 0's index. The failed row holds no record, though records()
    // still keeps a slot for it.
    const auto hasRecord = [this](int row) {
        return batch().model().index(row, 0).data(static_cast<int>(ListRole::HasRecord)).toBool();
    };
    EXPECT_TRUE(hasRecord(0));
    EXPECT_FALSE(hasRecord(1));
    // records() holds one entry per row, failed ones included; the failed row's historyText is
    // empty.
    ASSERT_EQ(batch().records().size(), 3u);
    EXPECT_EQ(batch().records()[2].waybillNumber, "OK3");
    EXPECT_TRUE(batch().records()[1].historyText.empty());
    // The records the controller keeps are the state's, copied as handed over.
    const std::lock_guard<std::mutex> lock(state.lock);
    ASSERT_EQ(state.batchRows.size(), 3u);
    EXPECT_EQ(state.batchRows[0].historyText, batch().records()[0].historyText);
}

// A second run passes over the rows that have a company and keeps their
// records, so each row's record stays its own.
TEST_F(BatchControllerTest, ASecondRunQueriesOnlyTheRowsWithoutACompany) {
    // KEEP succeeds and LATER fails on the first run. LATER is then made to succeed, and the
    // second run must send exactly one tracking query, LATER's, and leave KEEP's record text as it
    // was.
    services.setStepsForNumber("KEEP", stepsNaming("KEEP", "已签收"));
    services.setFaultForNumber("LATER", FakeFault::HttpError);
    import(QStringLiteral("KEEP\nLATER"));
    runToEnd();
    const std::string kept = batch().records()[0].historyText;
    // Forgets the first run's requests, so the count below covers only the second run.
    services.clearRequests();
    services.setFaultForNumber("LATER", FakeFault::None);
    services.setStepsForNumber("LATER", stepsNaming("LATER", "派件中"));

    runToEnd();
    EXPECT_EQ(services.requests(FakeRoute::TrackingQuery).size(), 1u);
    EXPECT_EQ(batch().records()[0].historyText, kept);
    EXPECT_EQ(cell(1, BatchColumn::LatestStep), gbk("2024-03-04 18:20:00 派件中 LATER"));
}

TEST_F(BatchControllerTest, AStopEndsTheRunAfterTheRowInFlight) {
    import(QStringLiteral("S1\nS2\nS3\nS4"));
    // Each answer takes 100 ms, so the stop arrives while rows are still left.
    services.setAnswerDelay(100ms);
    QSignalSpy done(&batch(), &BatchController::rowDone);
    QSignalSpy told(&controllers->status, &WorkStatusBoard::changed);
    batch().start();
    // stoppable() is true while the run goes, and it turns false at once on stop(), before
    // running() ends.
    EXPECT_TRUE(batch().stoppable());
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    batch().stop();
    EXPECT_FALSE(batch().stoppable());
    ASSERT_TRUE(waitUntil([this] { return !batch().running(); }));
    // At most two rows: the first, plus the one that may already be in flight when the stop comes.
    EXPECT_LE(done.count(), 2);
    // The status board's last change names the run as Stopped, and the fourth row's company stays
    // empty.
    EXPECT_EQ(told.last().at(0).value<WorkStatus>().work, WorkState::Stopped);
    EXPECT_TRUE(cell(3, BatchColumn::Company).empty());
}

// As closing the window does: the row in flight fails at once, the rows
// after it are not touched, and the run ends as after a stop.
TEST_F(BatchControllerTest, StoppingAtOnceAbortsTheRowInFlight) {
    import(QStringLiteral("F1\nF2\nF3"));
    // Answers are held, so the first request never returns by itself. stopNow has to abort it
    // rather than wait for it.
    services.holdAnswers(true);
    QSignalSpy done(&batch(), &BatchController::rowDone);
    QSignalSpy told(&controllers->status, &WorkStatusBoard::changed);
    batch().start();
    // Waits until the request is actually out, so the stop meets a row in flight.
    ASSERT_TRUE(waitUntil([this] { return !services.allRequests().empty(); }));
    QElapsedTimer stopping;
    stopping.start();
    batch().stopNow();
    ASSERT_TRUE(waitUntil([this] { return !batch().running(); }));
    // The 5 s bound shows stopNow did not wait on the held answer.
    EXPECT_LT(stopping.elapsed(), 5000);
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done.first().at(0).value<RowReport>().ok);
    EXPECT_EQ(cell(0, BatchColumn::LatestStep), gbk("无物流信息"));
    EXPECT_TRUE(cell(1, BatchColumn::LatestStep).empty());
    EXPECT_EQ(told.last().at(0).value<WorkStatus>().work, WorkState::Stopped);
    services.holdAnswers(false);
}

// clear() returns false and keeps both rows while a run goes. After the run it returns true,
// empties the model and records, and resets the status board to a default WorkStatus in one
// change.
TEST_F(BatchControllerTest, ClearIsRefusedWhileARunGoesAndEmptiesEverythingAfter) {
    services.setSteps(stepsNaming("C1", "派件中"));
    import(QStringLiteral("C1\nC2"));
    services.holdAnswers(true);
    batch().start();
    EXPECT_FALSE(batch().clear());
    EXPECT_EQ(batch().model().rowCount(), 2);
    services.holdAnswers(false);
    ASSERT_TRUE(waitUntil([this] { return !batch().running(); }));

    QSignalSpy told(&controllers->status, &WorkStatusBoard::changed);
    EXPECT_TRUE(batch().clear());
    EXPECT_EQ(batch().model().rowCount(), 0);
    EXPECT_TRUE(batch().records().empty());
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().at(0).value<WorkStatus>(), WorkStatus{});
    // The state's records go on a worker that waits for the query lock.
    EXPECT_TRUE(waitUntil([this] {
        const std::lock_guard<std::mutex> lock(state.lock);
        return state.batchRows.empty() && state.currentResult.times.empty();
    }));
}

// Swaps in a reader with known timing. readFile is assigned before the base SetUp so that setup
// sees this reader rather than the default.
class SlowFilesTest : public BatchControllerTest {
  protected:
    void SetUp() override {
        // A file named slow* takes a while; every file gives its own name.
        readFile = [](const std::string& path, ImportProgress& progress) {
            const std::string name = std::filesystem::path(path).filename().string();
            // rfind(prefix, 0) == 0 tests for a name starting with that prefix. A file named slow*
            // sleeps 300 ms before it finishes.
            if (name.rfind("slow", 0) == 0) std::this_thread::sleep_for(300ms);
            progress.advance();
            // An empty* file yields no number and NoWaybill. Every other file yields one row, its
            // own file name.
            if (name.rfind("empty", 0) == 0) return ImportOutcome{{}, ImportFault::NoWaybill};
            return ImportOutcome{{name}, ImportFault::None};
        };
        BatchControllerTest::SetUp();
    }
};

// slow1 is finished after fast3, yet the rows keep the order asked for: slow1, fast3, then TYPED4,
// whose text was given after the files. empty2's fault comes in a single filesUnread for the
// group.
TEST_F(SlowFilesTest, RowsComeInTheOrderAskedForAndTheUnreadFilesOnceAGroupIsIn) {
    QSignalSpy unread(&batch(), &BatchController::filesUnread);
    batch().importFiles(
        {QStringLiteral("/x/slow1"), QStringLiteral("/x/empty2"), QStringLiteral("/x/fast3")});
    batch().importText(QStringLiteral("TYPED4"));
    ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));

    ASSERT_EQ(batch().model().rowCount(), 3);
    EXPECT_EQ(cell(0, BatchColumn::Waybill), "slow1");
    EXPECT_EQ(cell(1, BatchColumn::Waybill), "fast3");
    EXPECT_EQ(cell(2, BatchColumn::Waybill), "TYPED4");
    ASSERT_EQ(unread.count(), 1);
    const auto files = unread.first().at(0).value<QList<UnreadFile>>();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().path, QStringLiteral("/x/empty2"));
    EXPECT_EQ(files.first().fault, ImportFault::NoWaybill);
}

// Uses the default reader, so a path that does not exist under runDir is reported as Missing and
// adds no row.
TEST_F(BatchControllerTest, AMissingFileIsReportedWithItsFault) {
    QSignalSpy unread(&batch(), &BatchController::filesUnread);
    const QString missing = runDir.filePath(QStringLiteral("gone.csv"));
    batch().importFiles({missing});
    ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));
    ASSERT_EQ(unread.count(), 1);
    const auto files = unread.first().at(0).value<QList<UnreadFile>>();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().fault, ImportFault::Missing);
    EXPECT_EQ(batch().model().rowCount(), 0);
}

}  // namespace

namespace {

// What the reads of one test did: how many ran at once at most, and
// whether a read that waits for its stop saw it.
struct ReadLog {
    // Reads currently inside the reader.
    std::atomic<int> running{0};
    // The highest value running has reached.
    std::atomic<int> most{0};
    // Set once the waits-for-stop read has seen its stop request.
    std::atomic<bool> sawStop{false};
    // Set in TearDown to end a held read early.
    std::atomic<bool> release{false};
};

class ReaderThreadsTest : public BatchControllerTest {
  protected:
    void SetUp() override {
        // The lambda copies the shared_ptr, so the log stays valid for a read still running after
        // the fixture is gone, as the held read is in ClosingLeavesAHeldReadBehind.
        readFile = [log = log](const std::string& path, ImportProgress& progress) {
            const int now = ++log->running;
            // Raises most to now unless it is already at least now. A failed compare_exchange
            // reloads most, so if another read stored 2 first while now is 2, the loop ends on now
            // > most.
            for (int most = log->most; now > most && !log->most.compare_exchange_weak(most, now);) {
            }
            const std::string name = std::filesystem::path(path).filename().string();
            if (name == "waits-for-stop") {
                while (!progress.stopRequested()) std::this_thread::sleep_for(5ms);
                log->sawStop = true;
            } else if (name == "slow-stream") {
                // Standard input whose producer takes its time.
                progress.startUntimed();
                std::this_thread::sleep_for(900ms);
            } else if (name == "held") {
                // A read the kernel holds: it ignores every stop.
                for (int i = 0; i < 3000 && !log->release; ++i) std::this_thread::sleep_for(10ms);
            } else {
                std::this_thread::sleep_for(50ms);
                progress.advance();
            }
            --log->running;
            return ImportOutcome{{name}, ImportFault::None};
        };
        // The stall limit under which waits-for-stop, which never advances, is reported Stalled.
        importStall = 300ms;
        BatchControllerTest::SetUp();
    }
    void TearDown() override {
        BatchControllerTest::TearDown();
        // Set only after the base TearDown, so a held read still running ends its loop instead of
        // sleeping out its 30 s.
        log->release = true;
    }
    std::shared_ptr<ReadLog> log = std::make_shared<ReadLog>();
};

// Six 50 ms reads started together peak at two at once: never more, and the pair is actually
// reached.
TEST_F(ReaderThreadsTest, FilesDroppedTogetherAreReadTwoAtATime) {
    QStringList paths;
    for (int i = 0; i < 6; ++i) paths << QStringLiteral("/x/f%1").arg(i);
    batch().importFiles(paths);
    ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));
    EXPECT_EQ(batch().model().rowCount(), 6);
    EXPECT_EQ(log->most.load(), 2);
}

// The first file stalls and is reported Stalled. The second still gives its row, the only one.
TEST_F(ReaderThreadsTest, AReadGivenUpOnIsAskedToStop) {
    QSignalSpy unread(&batch(), &BatchController::filesUnread);
    batch().importFiles({QStringLiteral("/x/waits-for-stop"), QStringLiteral("/x/after")});
    ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));
    // Polls, because the read may notice its stop after the import has already settled.
    EXPECT_TRUE(waitUntil([this] { return log->sawStop.load(); }));
    ASSERT_EQ(unread.count(), 1);
    EXPECT_EQ(unread.first().at(0).value<QList<UnreadFile>>().first().fault, ImportFault::Stalled);
    ASSERT_EQ(batch().model().rowCount(), 1);
    EXPECT_EQ(cell(0, BatchColumn::Waybill), "after");
}

// A file waiting for a reader behind two slow streams is not blamed for
// their time: its clocks start when its reading does, and the streams have
// none. Every import gives its row.
TEST_F(ReaderThreadsTest, AFileWaitingBehindSlowStreamsIsRead) {
    // The two untimed streams take both readers for 900 ms while small waits. small must still
    // give the third row with no file reported unread.
    QSignalSpy unread(&batch(), &BatchController::filesUnread);
    batch().importFiles({QStringLiteral("/x/slow-stream"), QStringLiteral("/y/slow-stream"),
                         QStringLiteral("/x/small")});
    ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));
    EXPECT_EQ(unread.count(), 0);
    ASSERT_EQ(batch().model().rowCount(), 3);
    EXPECT_EQ(cell(2, BatchColumn::Waybill), "small");
}

// The program's end never waits on a read that cannot be stopped.
TEST_F(ReaderThreadsTest, ClosingLeavesAHeldReadBehind) {
    // Waits until the held read is inside the reader. Resetting the controllers must then finish
    // well within the read's 30 s, and running stays 1, so the read was left going rather than
    // finished.
    batch().importFiles({QStringLiteral("/x/held")});
    ASSERT_TRUE(waitUntil([this] { return log->running.load() == 1; }));
    QElapsedTimer closing;
    closing.start();
    controllers.reset();
    EXPECT_LT(closing.elapsed(), 10000);
    EXPECT_EQ(log->running.load(), 1);
}

}  // namespace

namespace {

// 清 空 waits for a pass on the watch list too, whose rows' records it
// would pull from under it; it is told when it may be asked again.
TEST_F(BatchControllerTest, ClearWaitsForAPassOnTheWatchList) {
    // A watched parcel P1 gives the watch pass a row to query. Held answers keep that pass running
    // while clear is tried.
    openStore();
    ASSERT_EQ(store.addWatch(gbk("圆通"), "P1", "{}").kind, WatchChange::Done);
    ASSERT_FALSE(controllers->watch.reload());
    import(QStringLiteral("C1\nC2"));
    QSignalSpy clearable(&batch(), &BatchController::clearableChanged);
    services.holdAnswers(true);
    controllers->watch.startPass();
    EXPECT_FALSE(batch().clearable());
    EXPECT_FALSE(batch().clear());
    EXPECT_EQ(batch().model().rowCount(), 2);
    services.holdAnswers(false);
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));
    EXPECT_TRUE(batch().clearable());
    // clearableChanged fires twice: false as the pass starts, true once it ends.
    ASSERT_EQ(clearable.count(), 2);
    EXPECT_FALSE(clearable.at(0).at(0).toBool());
    EXPECT_TRUE(clearable.at(1).at(0).toBool());
    EXPECT_TRUE(batch().clear());
    EXPECT_EQ(batch().model().rowCount(), 0);
}

// What the detail window shows of a row is built here from the record the
// run left: a failed row, or one outside the list, shows nothing.
TEST_F(BatchControllerTest, ARowsDetailIsTheStepsItsRecordHolds) {
    // Before the run, row 0 has no detail. After it, the steps come newest first with the summary
    // line, and an empty PickupInfo. The failed row 1 and the out-of-range row 2 both give none.
    services.setStepsForNumber("OK1", stepsNaming("OK1", "已签收"));
    services.setFaultForNumber("BAD2", FakeFault::HttpError);
    import(QStringLiteral("OK1\nBAD2"));
    EXPECT_FALSE(batch().detail(0));
    runToEnd();
    const std::optional<ParcelDetail> detail = batch().detail(0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->steps.contexts,
              (std::vector<std::string>{gbk("已签收 OK1"), gbk("快件已揽收 OK1")}));
    EXPECT_EQ(detail->summary, QStringLiteral("运单号：OK1 / 快递公司：中通"));
    EXPECT_EQ(detail->pickup, PickupInfo{});
    EXPECT_FALSE(batch().detail(1));
    EXPECT_FALSE(batch().detail(2));
}

}  // namespace

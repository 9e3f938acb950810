// The watch list without its page: the list read from follow.db, a pass
// that moves rows by number and stores what it found, names and unwatching.
#include <unistd.h>

#include <optional>

#include "core/history_text.h"
#include "sqlite_write_lock.h"
#include "tracking_fixture.h"

namespace {

using namespace std::chrono_literals;

std::string oldHistory(const std::string& number) {
    return "{\"r\":[{\"time\":\"t\",\"context\":\"old " + number + "\"}]}";
}

class WatchControllerTest : public TrackingTest {
  protected:
    void SetUp() override {
        TrackingTest::SetUp();
        openStore();
    }
    WatchController& watch() { return controllers->watch; }
    void watchNumbers(const std::vector<std::string>& numbers) {
        for (const std::string& number : numbers)
            ASSERT_EQ(store.addWatch(gbk("圆通"), number, oldHistory(number)).kind,
                      WatchChange::Done);
        ASSERT_FALSE(watch().reload());
    }
    PassSummary runPass() {
        QSignalSpy finished(&watch(), &WatchController::passFinished);
        watch().startPass();
        EXPECT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        return finished.isEmpty() ? PassSummary{} : finished.first().at(0).value<PassSummary>();
    }
    QString cell(int row, WatchColumn column) {
        return watch().model().index(row, columnIndex(column)).data().toString();
    }
    bool moved(int row) {
        return watch().model().index(row, 0).data(static_cast<int>(ListRole::Moved)).toBool();
    }
};

TEST_F(WatchControllerTest, TheListShowsTheTableWithNamesAndPickupInformation) {
    watchNumbers({"W1", "W2"});
    std::string reason;
    ASSERT_EQ(watch().setName("W2", QStringLiteral("妈妈的药"), reason), NameSaving::Saved);
    ASSERT_FALSE(watch().reload());
    ASSERT_EQ(watch().model().rowCount(), 2);
    EXPECT_EQ(cell(0, WatchColumn::Serial), QStringLiteral("1"));
    EXPECT_EQ(cell(0, WatchColumn::Company), QStringLiteral("圆通"));
    EXPECT_EQ(cell(1, WatchColumn::Waybill), QStringLiteral("W2"));
    EXPECT_EQ(cell(1, WatchColumn::LatestStep), QStringLiteral("t old W2"));
    EXPECT_EQ(cell(1, WatchColumn::Name), QStringLiteral("妈妈的药"));
    EXPECT_EQ(watch().model().headerData(columnIndex(WatchColumn::Pickup), Qt::Horizontal,
                                         Qt::DisplayRole),
              QStringLiteral("取件信息"));
    EXPECT_EQ(watch().model().rowOf("W2"), 1);
    EXPECT_EQ(watch().model().rowOf("W9"), -1);
}

TEST_F(WatchControllerTest, APassMovesRowsByNumberStoresThemAndSaysWhatMoved) {
    watchNumbers({"W1", "W2", "W3"});
    std::string reason;
    ASSERT_EQ(watch().setName("W3", QStringLiteral("书"), reason), NameSaving::Saved);
    ASSERT_FALSE(watch().reload());
    services.setStepsForNumber("W1", stepsNaming("W1", "派件中"));
    services.setFaultForNumber("W2", FakeFault::HttpError);
    services.setStepsForNumber("W3",
                               {{"2024-03-04 18:20:00", "已到达菜鸟驿站，取件码 8-2-3015 W3"}});
    QSignalSpy running(&watch(), &WatchController::passRunningChanged);
    QSignalSpy rows(&watch(), &WatchController::rowDone);

    const PassSummary summary = runPass();

    EXPECT_FALSE(summary.timed);
    ASSERT_EQ(summary.moved.size(), 2u);
    EXPECT_EQ(summary.moved[0].waybill, QStringLiteral("W1"));
    EXPECT_EQ(summary.moved[0].company, QStringLiteral("圆通"));
    EXPECT_EQ(summary.moved[0].latestStep, QStringLiteral("2024-03-04 18:20:00 派件中 W1"));
    EXPECT_EQ(summary.moved[1].name, QStringLiteral("书"));
    ASSERT_EQ(running.count(), 2);
    EXPECT_EQ(rows.count(), 3);
    EXPECT_TRUE(moved(0));
    EXPECT_FALSE(moved(1));
    EXPECT_EQ(cell(1, WatchColumn::LatestStep), QStringLiteral("t old W2"));
    EXPECT_TRUE(cell(2, WatchColumn::Pickup).startsWith(QStringLiteral("8-2-3015")));
    EXPECT_NE(store.readStoredHistory("W1"), oldHistory("W1"));
    EXPECT_EQ(store.readStoredHistory("W2"), oldHistory("W2"));

    // Nothing new on the next pass: nothing moved, and a reload forgets the
    // marks.
    EXPECT_TRUE(runPass().moved.empty());
    ASSERT_FALSE(watch().reload());
    EXPECT_FALSE(moved(0));
}

// The window's pass and the command's are this controller's: a parcel whose
// service could not be asked keeps its row and its stored steps, whatever
// broke, and is named with why; the counters keep it apart from the
// parcels the services answered.
TEST_F(WatchControllerTest, AParcelThatCouldNotBeAskedKeepsItsStoredSteps) {
    watchNumbers({"W1", "W2"});
    services.setStepsForNumber("W1", stepsNaming("W1", "派件中"));
    const std::pair<FakeFault, const char*> faults[] = {
        {FakeFault::Unavailable, "服务器返回 HTTP 503"},
        {FakeFault::HttpError, "服务器返回 HTTP 500"},
        {FakeFault::DropConnection, "连接中断"},
        {FakeFault::Garbage, "无法读取服务器的应答"},
        {FakeFault::EmptyBody, "无法读取服务器的应答"},
    };
    for (const auto& [fault, reason] : faults) {
        SCOPED_TRACE(reason);
        services.setFaultForNumber("W2", fault);
        const PassSummary summary = runPass();
        ASSERT_EQ(summary.failed.size(), 1u);
        EXPECT_EQ(summary.failed[0].waybill, QStringLiteral("W2"));
        EXPECT_EQ(summary.failed[0].reason, QString::fromUtf8(reason));
        EXPECT_EQ(cell(1, WatchColumn::LatestStep), QStringLiteral("t old W2"));
        EXPECT_EQ(store.readStoredHistory("W2"), oldHistory("W2"));
        const std::optional<StateCounters>& counts = controllers->status.status().counts;
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->failed(), 1u);
        EXPECT_EQ(counts->answered(DeliveryState::NoInformation), 0u);
        // The status bar counts it with 待揽收, as it always has.
        EXPECT_EQ(counts->count(DeliveryState::NoInformation), 1u);
    }
    // A service that answers again is heard.
    services.setFaultForNumber("W2", FakeFault::None);
    services.setStepsForNumber("W2", stepsNaming("W2", "派件中"));
    EXPECT_TRUE(runPass().failed.empty());
    EXPECT_NE(store.readStoredHistory("W2"), oldHistory("W2"));
}

// Rows found by their number: a reload during the pass that reorders the
// list still puts each result on its own row.
TEST_F(WatchControllerTest, AResultGoesToTheRowHoldingItsNumberWhenItArrives) {
    watchNumbers({"A", "B"});
    services.setStepsForNumber("A", stepsNaming("A", "派件中"));
    services.setStepsForNumber("B", stepsNaming("B", "已签收"));
    services.holdAnswers(true);
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    ASSERT_EQ(watch().unwatch("A").kind, WatchChange::Done);
    ASSERT_EQ(store.addWatch(gbk("圆通"), "A", oldHistory("A")).kind, WatchChange::Done);
    ASSERT_FALSE(watch().reload());
    ASSERT_EQ(watch().model().rowOf("A"), 1);
    services.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(cell(0, WatchColumn::LatestStep), QStringLiteral("2024-03-04 18:20:00 已签收 B"));
    EXPECT_EQ(cell(1, WatchColumn::LatestStep), QStringLiteral("2024-03-04 18:20:00 派件中 A"));
}

TEST_F(WatchControllerTest, HistoriesThatCouldNotBeStoredAreSaidOnceAndNotShown) {
    watchNumbers({"L1", "L2"});
    services.setSteps(stepsNaming("L", "派件中"));
    QSignalSpy unstored(&watch(), &WatchController::historiesUnstored);
    PassSummary summary;
    {
        SqliteWriteLock lock(runDirectory() / "follow.db");
        ASSERT_TRUE(lock.locked());
        summary = runPass();
    }
    EXPECT_TRUE(summary.moved.empty());
    ASSERT_EQ(unstored.count(), 1);
    EXPECT_EQ(unstored.first().at(0).toInt(), 2);
    EXPECT_EQ(unstored.first().at(1).toStringList().size(), 1);
    EXPECT_EQ(cell(0, WatchColumn::LatestStep), QStringLiteral("t old L1"));
    EXPECT_EQ(store.readStoredHistory("L1"), oldHistory("L1"));
}

TEST_F(WatchControllerTest, AStopEndsThePassAndTheScheduleLearnsOfIt) {
    watchNumbers({"S1", "S2", "S3"});
    services.setAnswerDelay(100ms);
    QSignalSpy rows(&watch(), &WatchController::rowDone);
    QSignalSpy changed(&watch().schedule(), &PassSchedule::changed);
    EXPECT_EQ(watch().schedule().lastPassText(), QStringLiteral("尚未追踪"));
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    ASSERT_TRUE(waitUntil([&] { return rows.count() == 1; }));
    watch().stopPass();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_LE(rows.count(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(watch().schedule().lastPassText().endsWith(QStringLiteral("（手动）")));
}

// A timed pass that falls due while a batch run goes waits for its end.
TEST_F(WatchControllerTest, ATimedPassWaitsForTheBatchRun) {
    watchNumbers({"T1"});
    controllers->batch.importText(QStringLiteral("B1"));
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.importPending(); }));
    services.holdAnswers(true);
    controllers->batch.start();
    watch().schedule().setInterval(std::chrono::minutes(30));  // never passed: due now
    EXPECT_FALSE(watch().passRunning());
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    services.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.first().at(0).value<PassSummary>().timed);
    EXPECT_FALSE(controllers->batch.running());
}

// Another program (the command line, a second window) runs a pass on the
// same list: this one asks nothing until that one lets the list go.
TEST_F(WatchControllerTest, APassWaitsWhileAnotherProgramsPassHoldsTheList) {
    watchNumbers({"L1", "L2"});
    services.setSteps(stepsNaming("L", "已签收"));
    std::optional<PassLock> other = PassLock::tryTake(runDirectory() / "follow.db");
    ASSERT_TRUE(other->taken());
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    EXPECT_FALSE(waitUntilFor(700ms, [&] { return finished.count() > 0; }));
    EXPECT_TRUE(services.requests(FakeRoute::TrackingQuery).empty());
    EXPECT_TRUE(watch().passRunning());

    other.reset();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(services.requests(FakeRoute::TrackingQuery).size(), 2u);
    EXPECT_EQ(finished.first().at(0).value<PassSummary>().moved.size(), 2u);
    EXPECT_EQ(latestStepText(store.readStoredHistory("L2")), gbk("2024-03-04 18:20:00 已签收 L"));
    // Its own pass let the list go as well.
    EXPECT_TRUE(PassLock::tryTake(runDirectory() / "follow.db").taken());
}

// A pass that waited for another program's pass reads the list once it
// holds the lock: what that pass stored meanwhile is no news to this one,
// so no parcel is reported (or noticed) as moved twice.
TEST_F(WatchControllerTest, APassThatWaitedJudgesNewsByWhatIsStoredWhenItRuns) {
    watchNumbers({"M1", "M2"});
    services.setSteps(stepsNaming("M", "已签收"));
    ASSERT_EQ(runPass().moved.size(), 2u);
    const std::string stored[] = {store.readStoredHistory("M1"), store.readStoredHistory("M2")};
    WatchStore::HistoryWriter writer = store.historyWriter();
    for (const char* number : {"M1", "M2"})
        ASSERT_TRUE(writer.updateStoredHistory(number, oldHistory(number)).stored);
    ASSERT_FALSE(watch().reload());

    std::optional<PassLock> other = PassLock::tryTake(runDirectory() / "follow.db");
    ASSERT_TRUE(other->taken());
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    EXPECT_FALSE(waitUntilFor(300ms, [&] { return finished.count() > 0; }));
    // The other program's pass stores what this one is about to find.
    ASSERT_TRUE(writer.updateStoredHistory("M1", stored[0]).stored);
    ASSERT_TRUE(writer.updateStoredHistory("M2", stored[1]).stored);
    other.reset();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.first().at(0).value<PassSummary>().moved.empty());
    EXPECT_EQ(cell(1, WatchColumn::LatestStep), QString::fromUtf8("2024-03-04 18:20:00 已签收 M"));
}

// A pass kept waiting says, after a second, for what: the lock file and
// that another program holds it; once it runs, the wait is no longer said.
TEST_F(WatchControllerTest, APassKeptWaitingSaysWhatItWaitsFor) {
    watchNumbers({"W1"});
    std::optional<PassLock> other = PassLock::tryTake(runDirectory() / "follow.db");
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    const auto waiting = [this] {
        return controllers->status.status().work == WorkState::AwaitingPassLock;
    };
    EXPECT_FALSE(waitUntilFor(600ms, waiting));
    ASSERT_TRUE(waitUntilFor(2000ms, waiting));
    std::filesystem::path lockFile = runDirectory() / "follow.db";
    lockFile += "-pass";
    EXPECT_EQ(controllers->status.status().note, passLockWaitText(lockFile));
    other.reset();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(controllers->status.status().work, WorkState::Finished);
    EXPECT_TRUE(controllers->status.status().note.isEmpty());
    EXPECT_EQ(services.requests(FakeRoute::TrackingQuery).size(), 1u);
}

// A lock file that another user made (and may hold for ever) is refused:
// the pass asks nothing, says why, and the board shows it did not run.
TEST_F(WatchControllerTest, ALockFileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user takes root";
    watchNumbers({"W1"});
    std::filesystem::path lockFile = runDirectory() / "follow.db";
    lockFile += "-pass";
    ASSERT_TRUE(PassLock::tryTake(runDirectory() / "follow.db").taken());
    ASSERT_EQ(::chown(lockFile.c_str(), 65534, 65534), 0);
    const PassSummary summary = runPass();
    ASSERT_TRUE(summary.refused.has_value());
    EXPECT_EQ(summary.refused->text, passLockRefusedMessage(lockFile).text);
    EXPECT_TRUE(services.allRequests().empty());
    EXPECT_EQ(controllers->status.status().work, WorkState::PassRefused);
}

TEST_F(WatchControllerTest, AStopWhileWaitingForTheListEndsThePassUnasked) {
    watchNumbers({"W1"});
    const PassLock other = PassLock::tryTake(runDirectory() / "follow.db");
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    QSignalSpy told(&controllers->status, &WorkStatusBoard::changed);
    watch().startPass();
    watch().stopPass();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(services.allRequests().empty());
    EXPECT_EQ(told.last().at(0).value<WorkStatus>().work, WorkState::Stopped);
}

// As closing the window does: the answer that never comes is not waited for.
TEST_F(WatchControllerTest, StoppingAtOnceAbortsTheRowInFlight) {
    watchNumbers({"N1", "N2"});
    services.holdAnswers(true);
    QSignalSpy rows(&watch(), &WatchController::rowDone);
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    ASSERT_TRUE(waitUntil([this] { return !services.allRequests().empty(); }));
    QElapsedTimer stopping;
    stopping.start();
    watch().stopPassNow();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_LT(stopping.elapsed(), 5000);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_FALSE(rows.first().at(1).value<RowReport>().ok);
    EXPECT_EQ(store.readStoredHistory("N1"), oldHistory("N1"));
    services.holdAnswers(false);
}

// The command line runs the passes it is asked for, and no timed one.
class UntimedWatchControllerTest : public WatchControllerTest {
  protected:
    void SetUp() override {
        timedPasses = false;
        WatchControllerTest::SetUp();
    }
};

TEST_F(UntimedWatchControllerTest, ADuePassDoesNotStartButAnAskedOneDoes) {
    watchNumbers({"D1"});
    watch().schedule().setInterval(std::chrono::minutes(30));  // never passed: due now
    EXPECT_FALSE(waitUntilFor(300ms, [this] { return watch().passRunning(); }));
    EXPECT_TRUE(services.allRequests().empty());
    EXPECT_FALSE(runPass().timed);
}

// A pass the command line ran is the last pass the window counts from.
TEST_F(WatchControllerTest, ThePassOfAnotherProgramIsTheLastPass) {
    watchNumbers({"P1"});
    TrackingSettings other(runDir.filePath(QStringLiteral("settings.ini")));
    other.setLastPass(QDateTime::currentDateTime(), false);
    other.reload();
    watch().schedule().setInterval(std::chrono::minutes(30));
    EXPECT_FALSE(waitUntilFor(300ms, [this] { return watch().passRunning(); }));
    EXPECT_TRUE(watch().schedule().lastPassText().endsWith(QStringLiteral("（手动）")));
}

TEST_F(WatchControllerTest, UnwatchingRemovesTheRowAndItsNameTogether) {
    watchNumbers({"U1"});
    std::string reason;
    ASSERT_EQ(watch().setName("U1", QStringLiteral("名字"), reason), NameSaving::Saved);
    EXPECT_EQ(watch().unwatch("U1").kind, WatchChange::Done);
    ASSERT_FALSE(watch().reload());
    EXPECT_EQ(watch().model().rowCount(), 0);
    ASSERT_EQ(store.addWatch("", "U1", "{}").kind, WatchChange::Done);
    EXPECT_TRUE(store.readParcelNames().empty());
}

}  // namespace

namespace {

// What the detail window shows of a watched parcel is built here: its
// stored steps, the summary with its name and pickup code, and the pickup
// its menu copies; a parcel without stored steps shows nothing.
TEST_F(WatchControllerTest, ARowsDetailIsItsStoredStepsWithItsNameAndPickup) {
    const std::string history =
        buildHistoryText({{},
                          {"2024-03-04 18:20:00", "2024-03-02 16:03:09"},
                          {gbk("快件已到菜鸟驿站，取件码 8-2-3015，请凭码领取"), gbk("已揽收")}});
    ASSERT_EQ(store.addWatch(gbk("中通"), "D1", history).kind, WatchChange::Done);
    ASSERT_EQ(store.addWatch(gbk("中通"), "D2", "").kind, WatchChange::Done);
    std::string reason;
    ASSERT_EQ(watch().setName("D1", QStringLiteral("书"), reason), NameSaving::Saved);
    ASSERT_FALSE(watch().reload());

    const std::optional<ParcelDetail> detail = watch().detail(watch().model().rowOf("D1"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->steps.times.size(), 2u);
    EXPECT_EQ(detail->steps.contexts.back(), gbk("已揽收"));
    EXPECT_EQ(detail->summary,
              QStringLiteral("运单号：D1 / 快递公司：中通 / 备注：书 / 取件码：8-2-3015"));
    EXPECT_EQ(detail->pickup.code, "8-2-3015");
    EXPECT_EQ(watch().pickupOf(watch().model().rowOf("D1")), detail->pickup);
    EXPECT_FALSE(watch().detail(watch().model().rowOf("D2")));
    EXPECT_EQ(watch().pickupOf(watch().model().rowOf("D2")), PickupInfo{});
}

}  // namespace

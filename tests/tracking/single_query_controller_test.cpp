// The single query without its page: the channel as one value, the query on
// its worker, what it left, and the watch toggle as a bool.
#include "tracking_fixture.h"

namespace {

class SingleQueryTest : public TrackingTest {
  protected:
    // Shorthand for the single-query controller inside the fixture's controllers.
    SingleQueryController& query() { return controllers->query; }
};

TEST_F(SingleQueryTest, AQueryRunsOnItsWorkerAndHandsItsOutcomeBack) {
    services.setSteps(stepsNaming("ZT1", "派件中"));
    QSignalSpy started(&query(), &SingleQueryController::started);
    QSignalSpy finished(&query(), &SingleQueryController::finished);
    QSignalSpy failed(&query(), &SingleQueryController::failed);

    ASSERT_EQ(query().run(QStringLiteral("ZT1")), SingleQueryController::Start::Started);
    EXPECT_TRUE(query().running());
    EXPECT_EQ(started.count(), 1);
    // A second run while the first is still on its worker is refused as Busy and sends no request.
    EXPECT_EQ(query().run(QStringLiteral("ZT2")), SingleQueryController::Start::Busy);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    EXPECT_FALSE(query().running());
    EXPECT_EQ(failed.count(), 0);
    // The finished signal carries the queried number as its second argument.
    EXPECT_EQ(finished.first().at(1).toString(), QStringLiteral("ZT1"));
    EXPECT_EQ(query().lastNumber(), QStringLiteral("ZT1"));
    const SingleQueryOutcome& outcome = query().lastOutcome();
    EXPECT_EQ(outcome.status, 1);
    // Company and step texts come back as GBK bytes, hence the gbk() on the expected values.
    EXPECT_EQ(outcome.result.companyName, gbk("中通"));
    ASSERT_EQ(outcome.result.contexts.size(), 2u);
    // The fake's steps arrive newest first, so the front context is the latest step.
    EXPECT_EQ(outcome.result.contexts.front(), gbk("派件中 ZT1"));
    EXPECT_FALSE(query().historyText().empty());
    EXPECT_EQ(query().historyText(), outcome.historyText);
    // Only one query was asked for: the busy one never reached a service.
    EXPECT_EQ(services.requests(FakeRoute::TrackingQuery).size(), 1u);
}

TEST_F(SingleQueryTest, AnEmptyNumberStartsNothing) {
    QSignalSpy started(&query(), &SingleQueryController::started);
    // An empty number is refused before anything starts: no started signal and no request.
    EXPECT_EQ(query().run(QString()), SingleQueryController::Start::NoNumber);
    EXPECT_FALSE(query().running());
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(services.allRequests().empty());
}

TEST_F(SingleQueryTest, AFailedQueryKeepsTheLastGoodHistoryAndSaysTheServicesWords) {
    services.setSteps(stepsNaming("ZT1", "派件中"));
    QSignalSpy finished(&query(), &SingleQueryController::finished);
    QSignalSpy failed(&query(), &SingleQueryController::failed);
    query().run(QStringLiteral("ZT1"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const std::string goodHistory = query().historyText();

    // Channel 2 goes through the TrackingApi route, where the fake answers with code 1002.
    query().setChannel(2);
    services.setApiCode("1002");
    query().run(QStringLiteral("BAD"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));

    // A failure sets status 0 and records the failed number, but historyText still holds the last
    // good query's history.
    EXPECT_EQ(query().lastOutcome().status, 0);
    EXPECT_EQ(query().lastNumber(), QStringLiteral("BAD"));
    EXPECT_EQ(query().historyText(), goodHistory);
    // The failed signal carries the service's message as GBK bytes.
    EXPECT_EQ(failed.first().at(0).value<std::string>(), gbk("请输入正确的快递单号！"));
    EXPECT_EQ(services.requests(FakeRoute::TrackingApi).size(), 1u);
}

// The channel has one home, the query state, which batch rows and passes
// read as well.
TEST_F(SingleQueryTest, TheChannelIsOneValueInTheQueryState) {
    QSignalSpy changed(&query(), &SingleQueryController::channelChanged);
    // Channel 1 is the start value; it is the one that uses the TrackingQuery route, as the first
    // test shows.
    EXPECT_EQ(query().channel(), 1);
    for (const ChannelId channel : {3, 2, 1}) {
        query().setChannel(channel);
        // The controller writes the channel into the shared QueryState and reads it back from
        // there, so both views agree.
        EXPECT_EQ(state.channel(), channel);
        EXPECT_EQ(query().channel(), channel);
    }
    // Each of the three values differs from the one before, so each emits channelChanged; the
    // first emission carries 3.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);

    query().setChannel(3);
    services.setSteps(stepsNaming("Y3", "派件中"));
    QSignalSpy finished(&query(), &SingleQueryController::finished);
    query().run(QStringLiteral("Y3"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // Channel 3 asks the ExpressApi route and never TrackingQuery.
    EXPECT_EQ(services.requests(FakeRoute::ExpressApi).size(), 1u);
    EXPECT_TRUE(services.requests(FakeRoute::TrackingQuery).empty());
}

TEST_F(SingleQueryTest, TheStartPageFetchSetsTheTokenOnce) {
    QSignalSpy done(&query(), &SingleQueryController::startPageDone);
    EXPECT_FALSE(query().startPageFetched());
    // The fetch runs asynchronously, so the test waits for startPageDone before checking.
    query().fetchStartPage();
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    EXPECT_TRUE(query().startPageFetched());
    // The token is read under the state's own lock, as the query side holds it when it touches the
    // state.
    const std::lock_guard<std::mutex> lock(state.lock);
    EXPECT_EQ(state.csrfToken, services.csrfToken());
}

// A number is watched from the time of the controllers' one clock.
class SingleQueryAtAFixedTime : public SingleQueryTest {
  protected:
    SingleQueryAtAFixedTime() {
        // This is set in the constructor, which runs before SetUp, so the fixture hands the fixed
        // clock to the controllers' options.
        clock = [] { return QDateTime(QDate(2024, 1, 5), QTime(9, 45, 10)); };
    }
};

TEST_F(SingleQueryAtAFixedTime, AWatchedNumberIsStoredWithTheClocksTime) {
    openStore();
    services.setSteps(stepsNaming("ZT7", "派件中"));
    QSignalSpy finished(&query(), &SingleQueryController::finished);
    query().run(QStringLiteral("ZT7"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    ASSERT_EQ(query().toggleWatch(QStringLiteral("ZT7")).change.kind, WatchChange::Done);

    const std::optional<std::vector<StoredWatch>> rows = store.readWatchList();
    ASSERT_TRUE(rows && rows->size() == 1);
    // The stored time format has two spaces between the date and the time.
    EXPECT_EQ(rows->front().time, "2024-01-05  09:45:10");
}

// The toggle stores what the last query left, and the watched value
// switches whatever the statement came to, as the indicator always did.
TEST_F(SingleQueryTest, TheWatchToggleAddsAndRemovesWhatTheLastQueryLeft) {
    openStore();
    services.setSteps(stepsNaming("ZT7", "派件中"));
    QSignalSpy finished(&query(), &SingleQueryController::finished);
    QSignalSpy watched(&query(), &SingleQueryController::watchedChanged);
    query().run(QStringLiteral("ZT7"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    // The lookup reads the store: ZT7 is not yet watched there, so watched() is false.
    query().lookUpWatched(QStringLiteral("ZT7"));
    EXPECT_FALSE(query().watched());
    WatchToggle toggle = query().toggleWatch(QStringLiteral("ZT7"));
    EXPECT_EQ(toggle.action, WatchToggle::Action::Add);
    EXPECT_EQ(toggle.change.kind, WatchChange::Done);
    EXPECT_TRUE(query().watched());
    EXPECT_TRUE(store.isWatched("ZT7"));
    // Adding stores the history the last query left, and the company from its result.
    EXPECT_EQ(store.readStoredHistory("ZT7"), query().historyText());
    const std::optional<std::vector<StoredWatch>> rows = store.readWatchList();
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front().company, gbk("中通"));

    toggle = query().toggleWatch(QStringLiteral("ZT7"));
    EXPECT_EQ(toggle.action, WatchToggle::Action::Remove);
    EXPECT_EQ(toggle.change.kind, WatchChange::Done);
    EXPECT_FALSE(query().watched());
    EXPECT_FALSE(store.isWatched("ZT7"));
    // The spy must see at least three emissions, covering the lookup and both toggles; the last
    // one is false.
    ASSERT_GE(watched.count(), 3);
    EXPECT_FALSE(watched.last().at(0).toBool());
}

TEST_F(SingleQueryTest, TheToggleSwitchesEvenWhenTheNumberWasStoredElsewhere) {
    openStore();
    // DUP is put into the store directly, behind the controller's back.
    ASSERT_EQ(store.addWatch("", "DUP", "{}").kind, WatchChange::Done);
    // The value still says "not watched": nothing looked the number up.
    const WatchToggle toggle = query().toggleWatch(QStringLiteral("DUP"));
    // The controller still believes DUP is unwatched, so it tries Add. The store answers
    // Duplicate, yet watched() switches to true.
    EXPECT_EQ(toggle.action, WatchToggle::Action::Add);
    EXPECT_EQ(toggle.change.kind, WatchChange::Duplicate);
    EXPECT_TRUE(query().watched());
}

TEST_F(SingleQueryTest, TheToggleWithoutANumberChangesNothing) {
    openStore();
    QSignalSpy watched(&query(), &SingleQueryController::watchedChanged);
    // An empty number gives NoNumber: no signal is emitted and the value stays false.
    EXPECT_EQ(query().toggleWatch(QString()).action, WatchToggle::Action::NoNumber);
    EXPECT_EQ(watched.count(), 0);
    EXPECT_FALSE(query().watched());
}

}  // namespace

namespace {

// Without a usable follow.db nothing can be stored and nothing is said, yet
// the value switches, as the indicator always did.
TEST_F(SingleQueryTest, WithoutAStoreTheToggleStillSwitchesAndRunsNothing) {
    // openStore was never called, so the change is NotRun while the watched value still flips to
    // true.
    const WatchToggle toggle = query().toggleWatch(QStringLiteral("NO-DB"));
    EXPECT_EQ(toggle.action, WatchToggle::Action::Add);
    EXPECT_EQ(toggle.change.kind, WatchChange::NotRun);
    EXPECT_TRUE(query().watched());
}

}  // namespace

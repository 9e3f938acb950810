// The one value of the lists' work every front end reads: what each kind
// of work writes, what it leaves, and the words of each state.
#include <QSignalSpy>

#include "tracking/status_messages.h"
#include "tracking_fixture.h"

namespace {

StateCounters countsOf(std::initializer_list<DeliveryState> states) {
    StateCounters counts;
    for (DeliveryState state : states) counts.add(state);
    return counts;
}

TEST(WorkStatusBoard, EachWorkWritesItsOwnPartsAndLeavesTheRest) {
    WorkStatusBoard board;
    QSignalSpy told(&board, &WorkStatusBoard::changed);
    EXPECT_EQ(board.status(), WorkStatus{});

    board.imported(100000);
    EXPECT_EQ(board.status(), (WorkStatus{WorkState::Imported, 100000, {}, {}}));
    board.setWork(WorkState::Started);
    board.reached(3);
    const StateCounters counts = countsOf({DeliveryState::Signed, DeliveryState::Problem});
    board.counted(4, counts);
    EXPECT_EQ(board.status(), (WorkStatus{WorkState::Started, 100000, 4, counts}));
    // A run that finished stands at its last row, also one passed over.
    board.ended({false, 7});
    EXPECT_EQ(board.status(), (WorkStatus{WorkState::Finished, 100000, 7, counts}));
    // A run without rows, or stopped, leaves the row where it was.
    board.ended({false, 0});
    EXPECT_EQ(board.status().reached, 7u);
    board.ended({true, 9});
    EXPECT_EQ(board.status(), (WorkStatus{WorkState::Stopped, 100000, 7, counts}));
    board.setWork(WorkState::AwaitingImport);
    EXPECT_EQ(board.status(), (WorkStatus{WorkState::AwaitingImport, 100000, 7, counts}));
    board.cleared();
    EXPECT_EQ(board.status(), WorkStatus{});
    // Every write is told, with the whole value.
    ASSERT_EQ(told.count(), 9);
    EXPECT_EQ(told.at(3).at(0).value<WorkStatus>(),
              (WorkStatus{WorkState::Started, 100000, 4, counts}));
}

TEST(WorkStatusBoard, EveryStateHasTheStatusBarsWords) {
    const struct {
        WorkState state;
        const char16_t* text;
    } states[] = {{WorkState::Idle, u"待工作"},
                  {WorkState::Started, u"开始工作"},
                  {WorkState::Finished, u"工作完成 "},
                  {WorkState::Stopped, u"已停止"},
                  {WorkState::AwaitingImport, u"等待导入"},
                  {WorkState::Imported, u"导入成功"}};
    for (const auto& s : states) EXPECT_EQ(workStateText(s.state), QString::fromUtf16(s.text));
}

class WorkStatusTest : public TrackingTest {};

// The batch list and the watch list write one board: a pass leaves the
// batch list's import count, and its rows and counts replace the run's.
TEST_F(WorkStatusTest, BothListsWriteOneBoard) {
    openStore();
    ASSERT_EQ(store.addWatch(gbk("中通"), "P1", "{}").kind, WatchChange::Done);
    ASSERT_FALSE(controllers->watch.reload());
    services.setStepsForNumber("P1", stepsNaming("P1", "已签收"));
    for (const char* number : {"B1", "B2"})
        services.setFaultForNumber(number, FakeFault::HttpError);
    controllers->batch.importText(QStringLiteral("B1\nB2"));
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.importPending(); }));
    controllers->batch.start();
    ASSERT_TRUE(waitUntil([this] { return !controllers->batch.running(); }));
    const WorkStatus afterRun = controllers->status.status();
    EXPECT_EQ(afterRun.work, WorkState::Finished);
    EXPECT_EQ(afterRun.imported, 2u);
    EXPECT_EQ(afterRun.reached, 2u);
    ASSERT_TRUE(afterRun.counts);
    EXPECT_EQ(afterRun.counts->count(DeliveryState::NoInformation), 2u);

    controllers->watch.startPass();
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));
    EXPECT_EQ(controllers->status.status(),
              (WorkStatus{WorkState::Finished, 2, 1, countsOf({DeliveryState::Signed})}));
}

}  // namespace

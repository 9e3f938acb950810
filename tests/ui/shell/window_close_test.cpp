// Closing the window while a worker waits on a service that does not answer:
// the window goes, then its controllers, which abort the transfer and join
// the worker, all long before the answer would come, and follow.db is left
// whole with what the run stored before the close.
#include <sqlite3.h>

#include <QLineEdit>

#include "list_commands_fixture.h"

namespace {

using namespace std::chrono_literals;

// The stalled answer; a close that waited for it would take this long.
constexpr auto kStall = 60s;

// Returns what SQLite's integrity check says of the database at `path`.
std::string integrityOf(const QString& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// The history BatchWindowTest::watch stores for a number.
std::string oldHistory(const std::string& number) {
    return "{\"r\":[{\"time\":\"t\",\"context\":\"old " + number + "\"}]}";
}

class WindowCloseTest : public ListCommandsTest {
  protected:
    // Closes the window and then its controllers, as the program ends, and
    // returns how long that took. The store and the state stay.
    std::chrono::milliseconds closeWindow() {
        QElapsedTimer closing;
        closing.start();
        window.reset();
        controllers.reset();
        return std::chrono::milliseconds(closing.elapsed());
    }
};

enum class Work { SingleQuery, BatchRun, TrackingPass };

class WindowCloseDuringWork : public WindowCloseTest, public ::testing::WithParamInterface<Work> {};

TEST_P(WindowCloseDuringWork, EndsWithoutWaitingForTheAnswerAndLeavesFollowDbWhole) {
    for (const char* number : {"S1", "S2", "S3"})
        services.setStepsForNumber(number, stepsNaming(number, "派件中"));
    services.setFaultForNumber("S2", FakeFault::Delay);
    services.setFaultDelay(kStall);
    switch (GetParam()) {
        case Work::SingleQuery:
            control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("S2"));
            click("超级按钮_单个查询");
            ASSERT_TRUE(waitUntil([this] { return controllers->query.running(); }));
            break;
        case Work::BatchRun:
            importTyped("S1\nS2\nS3");
            click("超级按钮_批量查询");
            ASSERT_TRUE(waitUntil([this] { return pane(5) == QStringLiteral("2"); }));
            break;
        case Work::TrackingPass:
            watch({"S1", "S2", "S3"});
            click("超级按钮_一键追踪");
            ASSERT_TRUE(waitUntil([this] { return pane(5) == QStringLiteral("2"); }));
            break;
    }
    // The request for S2 has reached the service and waits for its answer.
    ASSERT_TRUE(waitUntil([this] {
        const std::vector<std::string> asked = channel1Numbers();
        return std::find(asked.begin(), asked.end(), "S2") != asked.end();
    }));

    EXPECT_LT(closeWindow(), kStall / 4);
    // No worker is left inside a query: a detached one would still hold the
    // query lock, waiting for S2's answer.
    EXPECT_TRUE(std::unique_lock(state->lock, std::try_to_lock).owns_lock());

    EXPECT_EQ(integrityOf(runDir.filePath(QStringLiteral("follow.db"))), "ok");
    if (GetParam() == Work::TrackingPass) {
        // S1's new history was stored before the close; S3 was never reached.
        EXPECT_NE(store->readStoredHistory("S1"), oldHistory("S1"));
        EXPECT_EQ(store->readStoredHistory("S3"), oldHistory("S3"));
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowCloseDuringWork,
                         ::testing::Values(Work::SingleQuery, Work::BatchRun, Work::TrackingPass),
                         [](const ::testing::TestParamInfo<Work>& tested) {
                             switch (tested.param) {
                                 case Work::SingleQuery:
                                     return "SingleQuery";
                                 case Work::BatchRun:
                                     return "BatchRun";
                                 case Work::TrackingPass:
                                     return "TrackingPass";
                             }
                             return "";
                         });

}  // namespace

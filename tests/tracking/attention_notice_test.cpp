// A pass tells of a watched parcel that came to need attention once: not
// again on the next pass, nor after a restart, and anew only when it moved
// and needs attention again. What was told is kept in follow.db's 提醒,
// beside 关注, which keeps its four columns; a 提醒 of another shape is
// left alone.
#include <sqlite3.h>

#include "tracking_fixture.h"

namespace {

// Rows of a statement on follow.db, each cell as text, cells joined by "|".
std::vector<std::string> query(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    if (c > 0) row += "|";
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    row += text ? reinterpret_cast<const char*>(text) : "";
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

class AttentionNoticeTest : public TrackingTest {
  protected:
    void SetUp() override {
        clock = [] { return QDateTime(QDate(2024, 3, 10), QTime(12, 0)); };
        TrackingTest::SetUp();
        openStore();
        for (const char* number : {"W1", "W2", "W3"})
            ASSERT_EQ(store
                          .addWatch(gbk("圆通"), number,
                                    std::string("{\"r\":[{\"time\":\"t\",\"context\":\"old\"}]}"))
                          .kind,
                      WatchChange::Done);
        ASSERT_FALSE(controllers->watch.reload());
        services.setStepsForNumber("W1", {{"2024-03-05 08:00:00", "快件已到达转运中心 W1"}});
        services.setStepsForNumber("W2", {{"2024-03-10 09:00:00", "派送不成功 W2"}});
        services.setStepsForNumber("W3", {{"2024-03-10 09:00:00", "快件已到达转运中心 W3"}});
    }
    std::filesystem::path file() const { return runDirectory() / "follow.db"; }
    PassSummary runPass() {
        WatchController& watch = controllers->watch;
        QSignalSpy finished(&watch, &WatchController::passFinished);
        watch.startPass();
        EXPECT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        return finished.isEmpty() ? PassSummary{} : finished.first().at(0).value<PassSummary>();
    }
    // The program ends and starts again on the same follow.db.
    void restart() {
        controllers.reset();
        TrackingOptions options;
        options.hosts = services.hosts();
        options.rowPause = std::chrono::milliseconds(0);
        options.settingsFile = runDir.filePath(QStringLiteral("settings.ini"));
        options.clock = clock;
        controllers = std::make_unique<TrackingControllers>(state, store, options);
        openStore();
        ASSERT_FALSE(controllers->watch.reload());
    }
    static QStringList told(const PassSummary& summary) {
        QStringList texts;
        for (const AttentionParcel& parcel : summary.attention)
            texts << parcel.parcel.waybill + QStringLiteral(": ") + parcel.noticeText;
        return texts;
    }
};

TEST_F(AttentionNoticeTest, ToldOnceAcrossPassesAndARestartAndAgainAfterItMoved) {
    const PassSummary first = runPass();
    EXPECT_EQ(told(first),
              (QStringList{"W1: 5 天没有新进展：2024-03-05 08:00:00 快件已到达转运中心 W1",
                           "W2: 2024-03-10 09:00:00 派送不成功 W2"}));
    // One notice per parcel, in the moved parcels' batch.
    const std::vector<ParcelNotice> notices = ParcelNotices::passNotices(first);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].text,
              QStringLiteral("5 天没有新进展：2024-03-05 08:00:00 快件已到达转运中心 W1"));
    EXPECT_EQ(notices[0].title, QStringLiteral("圆通 W1"));
    EXPECT_EQ(notices[1].text, QStringLiteral("2024-03-10 09:00:00 派送不成功 W2"));
    EXPECT_EQ(notices[2].text, QStringLiteral("2024-03-10 09:00:00 快件已到达转运中心 W3"));

    EXPECT_TRUE(told(runPass()).isEmpty());
    restart();
    EXPECT_TRUE(told(runPass()).isEmpty());
    EXPECT_EQ(query(file(), "select exp from 提醒 order by exp"),
              (std::vector<std::string>{"W1", "W2"}));
    EXPECT_EQ(query(file(), "select name from pragma_table_info('关注')"),
              (std::vector<std::string>{"time", "home", "exp", "msg"}));

    // Moved, and still for days: told again, with its new step.
    services.setStepsForNumber("W1", {{"2024-03-06 08:00:00", "快件已发出 W1"},
                                      {"2024-03-05 08:00:00", "快件已到达转运中心 W1"}});
    const PassSummary moved = runPass();
    ASSERT_EQ(moved.moved.size(), 1u);
    EXPECT_EQ(told(moved), (QStringList{"W1: 4 天没有新进展：2024-03-06 08:00:00 快件已发出 W1"}));
    EXPECT_EQ(ParcelNotices::passNotices(moved).size(), 1u);

    // Unwatching forgets what was told.
    ASSERT_EQ(controllers->watch.unwatch("W2").kind, WatchChange::Done);
    EXPECT_EQ(query(file(), "select exp from 提醒"), (std::vector<std::string>{"W1"}));
}

// Parcels newly needing attention share the limit of three notices and one
// that counts the rest with the parcels that moved.
TEST_F(AttentionNoticeTest, AttentionNoticesShareTheLimitOfThePass) {
    PassSummary summary;
    for (const char* number : {"M1", "M2"})
        summary.moved.push_back(
            {number, QStringLiteral("中通"), QString(), QStringLiteral("派件中")});
    for (const char* number : {"S1", "S2", "M2"})
        summary.attention.push_back(
            {{number, QStringLiteral("中通"), QString(), QStringLiteral("x")},
             QStringLiteral("3 天没有新进展：x")});
    const std::vector<ParcelNotice> notices = ParcelNotices::passNotices(summary);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].waybill, QStringLiteral("M1"));
    EXPECT_EQ(notices[1].waybill, QStringLiteral("M2"));
    EXPECT_EQ(notices[1].text, QStringLiteral("3 天没有新进展：x"));
    EXPECT_EQ(notices[2].waybill, QStringLiteral("S1"));
    EXPECT_EQ(notices[3].text, QStringLiteral("另有 1 件快递有新动态"));
}

// Someone else's 提醒 is neither read nor written; the notice is still told
// once while the program runs.
TEST_F(AttentionNoticeTest, AForeignNoticesTableIsLeftAlone) {
    EXPECT_TRUE(query(file(), "create table 提醒 (exp text, step text, note text)").empty());
    EXPECT_TRUE(query(file(), "insert into 提醒 values ('W9', 'theirs', 'n')").empty());
    EXPECT_EQ(told(runPass()).size(), 2);
    EXPECT_TRUE(told(runPass()).isEmpty());
    EXPECT_EQ(query(file(), "select * from 提醒"), (std::vector<std::string>{"W9|theirs|n"}));
    WriteFailure failure;
    EXPECT_EQ(store.setNoticedStep("W1", "step", failure), NameSaving::ForeignTable);
    EXPECT_TRUE(store.readNoticedSteps().empty());
}

// A pass that tells nothing (a manual one without 变化时通知) keeps
// nothing as told, so the next pass that tells says it.
TEST_F(AttentionNoticeTest, APassThatDoesNotTellKeepsNothingAsTold) {
    controllers->watch.schedule().setNotifiesManualPasses(false);
    const PassSummary quiet = runPass();
    EXPECT_FALSE(quiet.tells);
    EXPECT_EQ(quiet.moved.size(), 3u);
    EXPECT_TRUE(told(quiet).isEmpty());
    EXPECT_TRUE(query(file(), "select exp from 提醒").empty());

    WatchController& watch = controllers->watch;
    QSignalSpy finished(&watch, &WatchController::passFinished);
    watch.startPass(true);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const auto timed = finished.first().at(0).value<PassSummary>();
    EXPECT_TRUE(timed.tells);
    EXPECT_EQ(told(timed).size(), 2);
    EXPECT_EQ(query(file(), "select exp from 提醒 order by exp"),
              (std::vector<std::string>{"W1", "W2"}));
}

// 停滞提醒 关闭: a parcel standing still is told of no more, a problem is.
TEST_F(AttentionNoticeTest, WithTheReminderOffOnlyProblemsAreTold) {
    controllers->watch.setStallDays(0);
    EXPECT_EQ(told(runPass()), (QStringList{"W2: 2024-03-10 09:00:00 派送不成功 W2"}));
    // Kept for the next start, and the batch list judges by it too.
    EXPECT_EQ(TrackingSettings(runDir.filePath(QStringLiteral("settings.ini"))).stallDays(), 0);
}

}  // namespace

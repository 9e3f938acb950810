// morvane-track watch pass against the fake services: it tells of exactly
// the parcels it records in follow.db's 提醒, each once, on standard output
// and in --json, so that the window never takes for told a parcel nobody
// heard of.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>

#include "cli/run_command.h"
#include "fake_tracking_services.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace {

// Rows of a statement on `file`, cells joined by "|".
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

std::string historyOf(const std::string& time, const std::string& context) {
    return "{\"r\":[{\"time\":\"" + time + "\",\"context\":\"" + context + "\"}]}";
}

class WatchPassCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        std::filesystem::copy_file(FOLLOW_DB_PATH, file());
        std::filesystem::permissions(
            file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        environment.hosts = services.hosts();
        environment.rowPause = std::chrono::milliseconds(0);
        environment.settingsFile = folder.filePath(QStringLiteral("settings.ini"));
        services.setCompanyName("圆通速递");

        WatchStore store;
        ASSERT_EQ(store.openFile(file()).health, StoreHealth::Usable);
        const auto watch = [&store](const std::string& number, const std::string& history) {
            ASSERT_EQ(store.addWatch(gbk("圆通速递"), number, gbk(history)).kind,
                      WatchChange::Done);
        };
        // Moves to a signed step: told, needs nothing.
        watch("M1", historyOf("t", "old M1"));
        services.setStepsForNumber("M1", {{"2026-12-14 09:00:00", "快件已签收 M1"}});
        // Stands at a problem step, stored already: it does not move, yet
        // needs attention and was never told.
        watch("P2", historyOf("2026-12-14 08:00:00", "派送不成功 P2"));
        services.setStepsForNumber("P2", {{"2026-12-14 08:00:00", "派送不成功 P2"}});
        // Stands at a problem step told of before: nothing to say.
        watch("P3", historyOf("2026-12-14 07:00:00", "派送不成功 P3"));
        services.setStepsForNumber("P3", {{"2026-12-14 07:00:00", "派送不成功 P3"}});
        WriteFailure reason;
        ASSERT_EQ(store.setNoticedStep("P3", gbk("2026-12-14 07:00:00 派送不成功 P3"), reason),
                  NameSaving::Saved);
    }
    std::filesystem::path file() const {
        return std::filesystem::path(folder.path().toStdString()) / "follow.db";
    }
    // Runs `watch pass` with `options`; returns its exit status and what it
    // printed on standard output.
    std::pair<int, std::string> pass(const QStringList& options = {}) {
        const Invocation invocation = parseInvocation(
            QStringList{QStringLiteral("morvane-track"), QStringLiteral("watch"),
                        QStringLiteral("--database"), QString::fromStdString(file().string()),
                        QStringLiteral("pass")} +
            options);
        ::testing::internal::CaptureStdout();
        const int status = runInvocation(invocation, environment);
        return {status, ::testing::internal::GetCapturedStdout()};
    }
    std::vector<std::string> noticed() const {
        return query(file(), "select exp || '|' || step from 提醒 order by exp");
    }

    QTemporaryDir folder;
    FakeTrackingServices services;
    CommandEnvironment environment;
};

TEST_F(WatchPassCommandTest, TellsEveryParcelItRecordsOnceOnStandardOutput) {
    const auto [status, printed] = pass();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed,
              "圆通速递 M1  2026-12-14 09:00:00 快件已签收 M1\n"
              "圆通速递 P2  2026-12-14 08:00:00 派送不成功 P2\n");
    EXPECT_EQ(noticed(), (std::vector<std::string>{"P2|2026-12-14 08:00:00 派送不成功 P2",
                                                   "P3|2026-12-14 07:00:00 派送不成功 P3"}));

    // Told once: the next pass has nothing to say and records nothing new.
    const auto [again, printedAgain] = pass();
    EXPECT_EQ(again, 0);
    EXPECT_EQ(printedAgain, "");
    EXPECT_EQ(noticed().size(), 2u);
}

TEST_F(WatchPassCommandTest, JsonNamesTheParcelsItRecordsWithWhatTheirNoticeSays) {
    const auto [status, printed] = pass({QStringLiteral("--json")});
    EXPECT_EQ(status, 0);
    const QJsonArray parcels = QJsonDocument::fromJson(QByteArray::fromStdString(printed)).array();
    ASSERT_EQ(parcels.size(), 2) << printed;
    EXPECT_EQ(parcels[0].toObject().value(QStringLiteral("number")).toString(),
              QStringLiteral("M1"));
    EXPECT_TRUE(parcels[0].toObject().value(QStringLiteral("attention")).isNull());
    EXPECT_EQ(parcels[0].toObject().value(QStringLiteral("news")).toString(),
              QStringLiteral("moved"));
    const QJsonObject problem = parcels[1].toObject();
    EXPECT_EQ(problem.value(QStringLiteral("number")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(problem.value(QStringLiteral("latest")).toString(),
              QStringLiteral("2026-12-14 08:00:00 派送不成功 P2"));
    // Why it needs attention, as the lists say it; what its notice says.
    EXPECT_EQ(problem.value(QStringLiteral("attention")).toString(), QStringLiteral("派送不成功"));
    EXPECT_EQ(problem.value(QStringLiteral("news")).toString(), QStringLiteral("attention"));
    EXPECT_EQ(problem.value(QStringLiteral("notice")).toString(),
              QStringLiteral("2026-12-14 08:00:00 派送不成功 P2"));
    EXPECT_EQ(noticed().size(), 2u);
}

// For cron: a pass that found nothing to tell prints nothing at all under
// -q, and its summary line only without it; news goes to standard output.
TEST_F(WatchPassCommandTest, AQuietPassThatFoundNothingPrintsNothing) {
    pass();
    const QStringList quiet{QStringLiteral("watch"), QStringLiteral("--database"),
                            QString::fromStdString(file().string()), QStringLiteral("pass"),
                            QStringLiteral("-q")};
    const QStringList loud = quiet.mid(0, 4);
    for (const QStringList& line : {quiet, loud}) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = runInvocation(
            parseInvocation(QStringList{QStringLiteral("morvane-track")} + line), environment);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, "");
        if (line == quiet)
            EXPECT_EQ(err, "");
        else
            EXPECT_TRUE(err.starts_with("完成 3/3 行") && err.ends_with("0 件有新动态\n")) << err;
    }
}

}  // namespace

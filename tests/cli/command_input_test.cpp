// What the commands take in, by the rules the window follows: a number is
// cleaned as its import would be, a name kept by the window's name rule,
// and a folder that may not hold follow.db refused in the window's words.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "cli/run_command.h"
#include "command_run.h"
#include "fake_tracking_services.h"
#include "store/watch_store.h"
#include "text/charset.h"

namespace {

class CommandInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        environment.hosts = services.hosts();
        environment.rowPause = std::chrono::milliseconds(0);
        environment.settingsFile = folder.filePath(QStringLiteral("settings.ini"));
        services.setSteps({});
        services.setStepsForNumber("YT1234567890123",
                                   {{"2026-12-14 09:00:00", "快件已签收 YT1234567890123"}});
    }
    std::filesystem::path database() const {
        return std::filesystem::path(folder.path().toStdString()) / "follow.db";
    }
    void copyDatabase() {
        std::filesystem::copy_file(FOLLOW_DB_PATH, database());
        std::filesystem::permissions(
            database(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    Ran run(const QStringList& arguments) { return runCommand(arguments, environment); }
    QString databaseArgument() const { return QString::fromStdString(database().string()); }

    QTemporaryDir folder;
    FakeTrackingServices services;
    CommandEnvironment environment;
};

// Blanks, tabs and full-width forms around or in a number are what the
// import takes off: the service is asked for the number itself.
TEST_F(CommandInputTest, AQueryAsksForTheNumberAsItsImportWouldReadIt) {
    for (const char* typed :
         {"YT1234567890123", "  YT1234567890123\t", "\u3000ＹＴ１２３４５６７８９０１２３ "}) {
        const Ran ran = run({QStringLiteral("query"), QString::fromUtf8(typed)});
        EXPECT_EQ(ran.status, 0) << typed << ": " << ran.err;
        EXPECT_EQ(ran.out,
                  "运单号：YT1234567890123 / 快递公司：中通\n"
                  "2026-12-14 09:00:00  快件已签收 YT1234567890123\n")
            << typed;
    }
    const Ran blank = run({QStringLiteral("query"), QStringLiteral(" \u3000")});
    EXPECT_EQ(blank.status, kUsageExit);
}

// watch add, name and remove reach the number the import would add, and a
// name is trimmed and cut to thirty characters as the window keeps it.
TEST_F(CommandInputTest, WatchCommandsCleanTheNumberAndKeepNamesByTheWindowsRule) {
    copyDatabase();
    const QStringList watch{QStringLiteral("watch"), QStringLiteral("--database"),
                            databaseArgument()};
    Ran ran = run(watch + QStringList{QStringLiteral("add"), QStringLiteral(" YT1234567890123 ")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    ran = run(watch + QStringList{QStringLiteral("name"), QStringLiteral("ＹＴ1234567890123"),
                                  QStringLiteral("  ") + QString(40, u'药') + QStringLiteral(" ")});
    ASSERT_EQ(ran.status, 0) << ran.err;

    WatchStore store;
    ASSERT_EQ(store.openFile(database()).health, StoreHealth::Usable);
    const std::optional<std::vector<StoredWatch>> rows = store.readWatchList();
    ASSERT_TRUE(rows && rows->size() == 1u);
    EXPECT_EQ(rows->front().waybill, "YT1234567890123");
    EXPECT_EQ(QString::fromStdString(rows->front().name), QString(30, u'药'));

    ran = run(watch + QStringList{QStringLiteral("remove"), QStringLiteral("\tYT1234567890123")});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_FALSE(store.isWatched("YT1234567890123"));
}

// The package's copy keeps the list in the user's data folder; one that
// others may write is refused, and the command says so as the window does.
TEST_F(CommandInputTest, AFolderThatMayNotHoldTheListIsRefusedInTheWindowsWords) {
    const QString program = folder.filePath(QStringLiteral("bin"));
    const QString data = folder.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/morvane-tracker")));
    ASSERT_EQ(
        ::chmod(QFile::encodeName(data + QStringLiteral("/morvane-tracker")).constData(), 0777), 0);
    environment.programPlaces = {program, program, folder.filePath(QStringLiteral("none.db"))};
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const Ran ran = run({QStringLiteral("watch"), QStringLiteral("list")});
    qputenv("XDG_DATA_HOME", savedDataHome);

    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(ran.err.ends_with("。您将无法进行保存关注记录！\n")) << ran.err;
    EXPECT_NE(ran.err.find("morvane-tracker"), std::string::npos) << ran.err;
}

}  // namespace

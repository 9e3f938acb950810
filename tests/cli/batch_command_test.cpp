// morvane-track batch run as main runs it against the fake services: an
// output it could not write, or that is one of its inputs, is refused
// before any request; -q leaves standard error to faults; and what comes
// from outside is printed with its control characters as escapes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "cli/run_command.h"
#include "command_run.h"
#include "fake_tracking_services.h"

namespace {

std::string fileText(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class BatchCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        environment.hosts = services.hosts();
        environment.rowPause = std::chrono::milliseconds(0);
        environment.settingsFile = folder.filePath(QStringLiteral("settings.ini"));
        services.setStepsForNumber("7310600000001", {{"2026-12-14 09:00:00", "快件已签收"}});
        writeFile("orders.txt", "7310600000001\n");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    void writeFile(const char* name, const std::string& text) const {
        std::ofstream file(path(name).toStdString(), std::ios::binary);
        file << text;
    }
    Ran run(const QStringList& arguments) { return runCommand(arguments, environment); }

    QTemporaryDir folder;
    FakeTrackingServices services;
    CommandEnvironment environment;
};

// Each output it could not write, or would write over its input, is told
// with exit status 2 before the fake services hear of any number, and the
// files stay as they were.
TEST_F(BatchCommandTest, TheOutputIsCheckedBeforeAnyRequest) {
    ASSERT_EQ(::link(path("orders.txt").toLocal8Bit().constData(),
                     path("sub/orders-link.csv").toLocal8Bit().constData()),
              0);
    // A link planted in a folder others may write, to a file of the user's.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(::chmod(path("shared").toLocal8Bit().constData(), 01777), 0);
    {
        std::ofstream victim(path("victim.txt").toStdString());
        victim << "mine\n";
    }
    ASSERT_EQ(::symlink(path("victim.txt").toLocal8Bit().constData(),
                        path("shared/report.csv").toLocal8Bit().constData()),
              0);
    const std::pair<const char*, const char*> cases[] = {
        {"shared/report.csv", "符号链接"},       {"missing/today.xlsx", "不存在"},
        {"orders.txt/today.csv", "不是文件夹"},  {"sub", "这是一个文件夹"},
        {"sub/orders-link.csv", "要读取的文件"},
    };
    for (const auto& [target, reason] : cases) {
        SCOPED_TRACE(target);
        for (const char* format : {"csv", "xlsx", "jsonl"}) {
            const Ran ran = run({QStringLiteral("batch"), QStringLiteral("-c"), QStringLiteral("2"),
                                 QStringLiteral("-f"), QString::fromUtf8(format),
                                 QStringLiteral("-o"), path(target), path("orders.txt")});
            EXPECT_EQ(ran.status, kUsageExit);
            EXPECT_EQ(ran.out, "");
            EXPECT_TRUE(ran.err.starts_with("morvane-track: " + path(target).toStdString() + ": "))
                << ran.err;
            EXPECT_NE(ran.err.find(reason), std::string::npos) << ran.err;
        }
    }
    // The input given as itself, and on standard input.
    const Ran itself = run(
        {QStringLiteral("batch"), QStringLiteral("-o"), path("orders.txt"), path("orders.txt")});
    EXPECT_EQ(itself.status, kUsageExit) << itself.err;
    const int savedInput = ::dup(STDIN_FILENO);
    const int input = ::open(path("orders.txt").toLocal8Bit().constData(), O_RDONLY);
    ::dup2(input, STDIN_FILENO);
    const Ran piped = run({QStringLiteral("batch"), QStringLiteral("-o"),
                           path("sub/orders-link.csv"), QStringLiteral("-")});
    ::dup2(savedInput, STDIN_FILENO);
    ::close(input);
    ::close(savedInput);
    EXPECT_EQ(piped.status, kUsageExit) << piped.err;
    EXPECT_TRUE(services.allRequests().empty());
    EXPECT_EQ(fileText(path("orders.txt")), "7310600000001\n");
    EXPECT_EQ(fileText(path("victim.txt")), "mine\n");
    EXPECT_TRUE(QFileInfo(path("sub")).isDir());
}

// A run that went well says nothing on standard error under -q; without it
// the summary line is there.
TEST_F(BatchCommandTest, QuietRunsLeaveStandardErrorToFaults) {
    const QStringList batch{QStringLiteral("batch"), QStringLiteral("-c"), QStringLiteral("2"),
                            QStringLiteral("-o"),    path("out.csv"),      path("orders.txt")};
    const Ran loud = run(batch);
    EXPECT_EQ(loud.status, 0) << loud.err;
    EXPECT_TRUE(loud.err.starts_with("完成 1/1 行")) << loud.err;
    const Ran quiet = run(batch + QStringList{QStringLiteral("-q")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");

    // A fault still speaks: a file that could not be read.
    const Ran fault = run({QStringLiteral("batch"), QStringLiteral("-q"), QStringLiteral("-o"),
                           path("out2.csv"), path("none.txt"), path("orders.txt")});
    EXPECT_NE(fault.err.find("none.txt"), std::string::npos) << fault.err;
}

// A step and a company with escape sequences, and a file name with one:
// printed for a person, each control character is its escape.
TEST_F(BatchCommandTest, TextFromOutsideIsPrintedWithVisibleEscapes) {
    // The tracking site's answer as a hostile path would change it: raw
    // control bytes inside its strings.
    services.setRawAnswer(FakeRoute::TrackingQuery,
                          "{\"message\":\"ok\",\"nu\":\"7310600000002\",\"ischeck\":\"1\","
                          "\"condition\":\"F00\",\"status\":\"200\",\"data\":[{\"time\":"
                          "\"2026-12-14 09:00:00\",\"ftime\":\"2026-12-14 09:00:00\",\"context\":"
                          "\"\x1b[2J快件\x1b]2;owned\a已签收\r\",\"location\":\"\"}]}");
    const Ran query = run({QStringLiteral("query"), QStringLiteral("7310600000002")});
    EXPECT_EQ(query.out.find('\x1b'), std::string::npos) << query.out;
    EXPECT_EQ(query.out.find('\r'), std::string::npos) << query.out;
    EXPECT_NE(query.out.find("\\u001b[2J快件\\u001b]2;owned\\u0007已签收\\r"), std::string::npos)
        << query.out;

    const Ran batch = run({QStringLiteral("batch"), QStringLiteral("-o"), path("out.jsonl"),
                           path("\x1b[2Jnone.txt"), path("orders.txt")});
    EXPECT_EQ(batch.err.find('\x1b'), std::string::npos) << batch.err;
    EXPECT_NE(batch.err.find("\\u001b[2Jnone.txt"), std::string::npos) << batch.err;
}

}  // namespace

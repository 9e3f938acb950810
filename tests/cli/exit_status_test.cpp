// The exit status a scheduled job reads, against the fake services: every
// row answered, a service answering 503, one dropping the connection, one
// timing out, one whose answer is no answer, and nothing listening at all.
// A row that could not be asked is written as failed, with why, and never
// counted as a parcel without news.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "cli/run_command.h"
#include "closed_port.h"
#include "command_run.h"
#include "fake_tracking_services.h"

namespace {

// Each test gets a fresh fixture: a temporary folder, its own fake services, and an environment
// aimed at those services. Rows run with no pause between them, and the settings file sits inside
// the folder. Every file a test reads or writes is named through path(), so nothing lands outside
// the folder.
class ExitStatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        environment.hosts = services.hosts();
        environment.rowPause = std::chrono::milliseconds(0);
        environment.settingsFile = folder.filePath(QStringLiteral("settings.ini"));
        // OK1, F2 and OK3 each get two steps, listed newest first, and the newest is a signed
        // step. Any of the three that is answered therefore comes out with state "signed". F2 is
        // the row that each fault case breaks.
        for (const char* number : {"OK1", "F2", "OK3"})
            services.setStepsForNumber(number, {{"2026-12-14 09:00:00", "快件已签收"},
                                                {"2026-12-12 08:00:00", "快件已揽收"}});
        // The output rows are checked by position, so rows[0], rows[1] and rows[2] stand for OK1,
        // F2 and OK3 in the order written here.
        writeFile("numbers.txt", "OK1\nF2\nOK3\n");
    }
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // The ASSERT inside this void helper only leaves the helper when it fails. The calling test
    // goes on, and its later checks then fail on the missing file.
    void writeFile(const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Ran run(const QStringList& arguments) { return runCommand(arguments, environment); }
    // Each line of the JSON Lines file `name`.
    std::vector<QJsonObject> jsonLines(const char* name) const {
        QFile file(path(name));
        std::vector<QJsonObject> lines;
        // A file that cannot be opened gives an empty vector. The size check in the test then
        // fails, and no row is ever read past the end.
        if (!file.open(QIODevice::ReadOnly)) return lines;
        // The last line ends with '\n', so split leaves an empty piece at the end. Skipping empty
        // pieces keeps that piece from turning into an empty object.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
        return lines;
    }

    QTemporaryDir folder;
    FakeTrackingServices services;
    CommandEnvironment environment;
};

// One way of breaking F2: the channel the batch runs on, what to arrange on the services or the
// environment, and the failure text F2's row must carry.
struct FaultCase {
    const char* name;
    const char* channel;
    std::function<void(FakeTrackingServices&, CommandEnvironment&)> arrange;
    const char* reason;  // of F2; empty: answered
};

// Short bounds, so that a service that keeps silent times out at once.
void shortDeadlines(CommandEnvironment& environment) {
    // Only the deadline without a timeout is shortened, to 300 ms on all four endpoints. The Delay
    // fault holds F2's answer for 1500 ms, five times that bound.
    for (ServiceEndpoint* endpoint :
         {&environment.hosts.trackingSite, &environment.hosts.trackingApi,
          &environment.hosts.searchSite, &environment.hosts.expressApi})
        endpoint->bounds.deadlineWithoutTimeout = std::chrono::milliseconds(300);
}

// Each fault is tried on one channel only: 503 on channel 1, the dropped connection and the
// unreadable answer on 2, the timeout on 3. The answered case is the baseline on channel 1.
const FaultCase kFaults[] = {
    {"answered", "1", [](FakeTrackingServices&, CommandEnvironment&) {}, ""},
    {"503", "1",
     [](FakeTrackingServices& services, CommandEnvironment&) {
         services.setFaultForNumber("F2", FakeFault::Unavailable);
     },
     "服务器返回 HTTP 503"},
    {"dropped", "2",
     [](FakeTrackingServices& services, CommandEnvironment&) {
         services.setFaultForNumber("F2", FakeFault::DropConnection);
     },
     "连接中断"},
    {"timed out", "3",
     [](FakeTrackingServices& services, CommandEnvironment& environment) {
         services.setFaultDelay(std::chrono::milliseconds(1500));
         services.setFaultForNumber("F2", FakeFault::Delay);
         shortDeadlines(environment);
     },
     "服务器响应超时"},
    {"no answer", "2",
     [](FakeTrackingServices& services, CommandEnvironment&) {
         services.setFaultForNumber("F2", FakeFault::Garbage);
     },
     "无法读取服务器的应答"},
};

// One fixture serves every case. Each pass sets F2's fault back to None and reloads the hosts from
// the services first, which undoes the shortened deadlines a previous arrange left in the
// environment.
TEST_F(ExitStatusTest, ABatchExitsThreeWhenARowCouldNotBeAskedAndWritesItAsFailed) {
    for (const FaultCase& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        services.setFaultForNumber("F2", FakeFault::None);
        environment.hosts = services.hosts();
        fault.arrange(services, environment);
        const Ran ran =
            run({QStringLiteral("batch"), QStringLiteral("-c"), QString::fromUtf8(fault.channel),
                 QStringLiteral("-o"), path("out.jsonl"), path("numbers.txt")});
        // An empty reason marks the one case where every row is answered. That case expects exit
        // 0, and a failed row expects exit 3.
        const bool answered = *fault.reason == '\0';
        EXPECT_EQ(ran.status, answered ? 0 : 3) << ran.err;
        const std::vector<QJsonObject> rows = jsonLines("out.jsonl");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].value(QStringLiteral("state")).toString(), QStringLiteral("signed"));
        EXPECT_EQ(rows[2].value(QStringLiteral("state")).toString(), QStringLiteral("signed"));
        EXPECT_EQ(rows[1].value(QStringLiteral("state")).toString(),
                  answered ? QStringLiteral("signed") : QStringLiteral("failed"));
        // For the answered case the expected text is empty. A row without a "failure" key reads as
        // an empty string, so the check also holds when the key is absent.
        EXPECT_EQ(rows[1].value(QStringLiteral("failure")).toString(),
                  QString::fromUtf8(fault.reason));
        // Counted apart, never as 待揽收.
        EXPECT_NE(
            ran.err.find(answered ? "已签收 3，派送中 0，运输中 0，异常件 0，待揽收 0；"
                                  : "已签收 2，派送中 0，运输中 0，异常件 0，待揽收 0，失败 1；"),
            std::string::npos)
            << ran.err;
    }
}

// closedPort gives a port where nothing listens, and all four endpoints are aimed at it. Every
// channel then fails on every row instead of only on F2.
TEST_F(ExitStatusTest, NothingListeningFailsEveryRowAndTheFileIsStillWhole) {
    const int port = closedPort();
    for (ServiceEndpoint* endpoint :
         {&environment.hosts.trackingSite, &environment.hosts.trackingApi,
          &environment.hosts.searchSite, &environment.hosts.expressApi})
        endpoint->port = port;
    for (const char* channel : {"1", "2", "3"}) {
        SCOPED_TRACE(channel);
        const Ran ran =
            run({QStringLiteral("batch"), QStringLiteral("-c"), QString::fromUtf8(channel),
                 QStringLiteral("-o"), path("out.csv"), path("numbers.txt")});
        EXPECT_EQ(ran.status, 3) << ran.err;
        QFile file(path("out.csv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is still whole: three rows are written, each carrying the connection failure as
        // its text, even though no row was answered.
        EXPECT_EQ(file.readAll().count("查询失败：无法连接服务器"), 3);
        EXPECT_NE(ran.err.find("待揽收 0，失败 3；"), std::string::npos) << ran.err;
    }
}

// 0 steps shown, 1 the service answered without steps (its words on
// standard error), 3 it could not be asked.
TEST_F(ExitStatusTest, AQueryTellsStepsNoStepsAndNoAnswerApart) {
    // E4 is answered with no steps, while X5 gets a 503. This splits "answered with nothing" (exit
    // 1) from "could not be asked" (exit 3).
    services.setStepsForNumber("E4", {});
    services.setFaultForNumber("X5", FakeFault::Unavailable);
    const std::tuple<const char*, int, const char*> cases[] = {
        {"OK1", 0, ""},
        {"E4", 1, "morvane-track: E4: 无物流信息\n"},
        {"X5", 3, "morvane-track: X5: 查询失败：服务器返回 HTTP 503\n"},
    };
    // Each number runs twice, once plain and once with --json. Both runs must give the same
    // status, and the JSON state is "failed" exactly when the status is 3.
    for (const auto& [number, status, told] : cases) {
        SCOPED_TRACE(number);
        const Ran ran = run({QStringLiteral("query"), QString::fromUtf8(number)});
        EXPECT_EQ(ran.status, status);
        // Standard error is compared whole. For OK1 it must be empty, and for the others it is the
        // one line naming the number.
        EXPECT_EQ(ran.err, told);
        const Ran json =
            run({QStringLiteral("query"), QStringLiteral("--json"), QString::fromUtf8(number)});
        EXPECT_EQ(json.status, status);
        const QJsonObject object =
            QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
        EXPECT_EQ(object.value(QStringLiteral("number")).toString(), QString::fromUtf8(number));
        EXPECT_EQ(object.value(QStringLiteral("state")).toString() == QStringLiteral("failed"),
                  status == 3);
    }
    // A service that refuses the number answered: the window's 查询失败.
    services.setTrackingMessage("快递公司参数异常");
    // The refusal is an answer, so it gives exit 1 like a number with no steps, not the 3 of a
    // service that could not be asked.
    const Ran refused = run({QStringLiteral("query"), QStringLiteral("OK1")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "morvane-track: OK1: 查询失败\n");
}

// A named file that cannot be read makes the exit 1, as cp's, even when
// the others gave rows; each is named with its reason.
TEST_F(ExitStatusTest, AFileThatCannotBeReadMakesTheExitOne) {
    // numbers.txt can be read and missing.txt cannot. The rows from the first are still written.
    const Ran ran = run({QStringLiteral("batch"), QStringLiteral("-o"), path("out.csv"),
                         path("numbers.txt"), path("missing.txt")});
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(ran.err.starts_with("morvane-track: " + path("missing.txt").toStdString() + ": "))
        << ran.err;
    QFile file(path("out.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // CSV lines end in "\r\n", so counting '\n' counts lines. Four means the header plus the three
    // rows of numbers.txt.
    EXPECT_EQ(file.readAll().count('\n'), 4);

    // With no file readable at all and no output named, the status is still 1, not 3.
    const Ran none = run({QStringLiteral("batch"), path("missing.txt")});
    EXPECT_EQ(none.status, 1);
}

}  // namespace

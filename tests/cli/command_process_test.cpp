// morvane-track as a shell runs it, in a process of its own against the
// fake services: standard output streams row by row and a reader that
// closes it ends the run at once; each stop signal gives its exit status
// after a complete file; a stop before any row leaves an existing file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_tracking_services.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kNumbers{"7310500000001", "7310500000002", "7310500000003"};
const std::string kSignedStep = "快件已签收";

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A finished process: how it ended, and its standard error.
struct Ended {
    bool exited = false;
    int status = -1;  // the exit status, or the signal that ended it
    std::string err;
};

class CommandProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        std::ofstream numbers(path("numbers.txt"));
        for (const std::string& number : kNumbers) {
            numbers << number << '\n';
            services.setStepsForNumber(number, {{"2026-12-14 09:00:00", kSignedStep}});
        }
        services.setFaultDelay(30s);
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    // Starts `batch --channel 2 ARGUMENTS numbers.txt` with standard output
    // to `out` and standard error to a file.
    void start(const std::vector<std::string>& arguments, int out) {
        const ServiceHosts hosts = services.hosts();
        std::vector<std::string> all{COMMAND_PROGRAM,
                                     std::to_string(hosts.trackingSite.port),
                                     std::to_string(hosts.trackingApi.port),
                                     hosts.trackingSite.caFile,
                                     "0",
                                     "batch",
                                     "--channel",
                                     "2"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        all.push_back(path("numbers.txt"));
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, path("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Waits up to `limit` for the process to end.
    Ended await(std::chrono::milliseconds limit) {
        Ended ended;
        const Clock::time_point deadline = Clock::now() + limit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) return ended;
            std::this_thread::sleep_for(10ms);
        }
        pid = -1;
        ended.exited = WIFEXITED(status);
        ended.status = ended.exited ? WEXITSTATUS(status) : WTERMSIG(status);
        ended.err = fileText(path("err.txt"));
        return ended;
    }
    bool asked(const std::string& number) const {
        for (const RecordedRequest& request : services.allRequests())
            if (request.target.find(number) != std::string::npos) return true;
        return false;
    }
    bool awaitAsked(const std::string& number) const {
        for (const Clock::time_point deadline = Clock::now() + 20s; Clock::now() < deadline;
             std::this_thread::sleep_for(10ms))
            if (asked(number)) return true;
        return false;
    }

    QTemporaryDir folder;
    FakeTrackingServices services;
    pid_t pid = -1;
};

// Reads from `pipe` until `lines` lines came or 10 s passed.
std::string readLines(int pipe, int lines) {
    std::string text;
    const Clock::time_point deadline = Clock::now() + 10s;
    while (std::count(text.begin(), text.end(), '\n') < lines && Clock::now() < deadline) {
        pollfd waiting{pipe, POLLIN, 0};
        if (::poll(&waiting, 1, 100) != 1) continue;
        char bytes[4096];
        const ssize_t got = ::read(pipe, bytes, sizeof bytes);
        if (got <= 0) break;
        text.append(bytes, static_cast<std::size_t>(got));
    }
    return text;
}

// `batch | head -1`: the titles and the first row arrive while the second
// row's answer is still held, plain UTF-8 with LF; the reader closing the
// pipe ends the run at once, without a word, as a process SIGPIPE ended.
TEST_F(CommandProcessTest, StandardOutputStreamsAndAClosedPipeEndsTheRunAtOnce) {
    services.setFaultForNumber(kNumbers[1], FakeFault::Delay);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    start({}, ends[1]);
    ::close(ends[1]);
    const std::string first = readLines(ends[0], 2);
    EXPECT_EQ(first, "序号,单号,所属公司,运单状态,运输耗时,停滞,预计送达\n1," + kNumbers[0] +
                         ",中通快递,2026-12-14 09:00:00 " + kSignedStep + ",,,\n");
    ASSERT_TRUE(awaitAsked(kNumbers[1]));
    EXPECT_EQ(await(0ms).status, -1) << "the run ended before its second row";

    const Clock::time_point closed = Clock::now();
    ::close(ends[0]);
    const Ended ended = await(10s);
    EXPECT_LT(Clock::now() - closed, 5s);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 141);
    EXPECT_EQ(ended.err, "");
    EXPECT_FALSE(asked(kNumbers[2]));
}

// Standard output redirected to a file is a file: the form spreadsheets
// read, as -o writes it.
TEST_F(CommandProcessTest, CsvOnStandardOutputToAFileKeepsTheMarkAndCrLf) {
    const int out =
        ::open(path("shell.csv").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    start({"-o", "-"}, out);
    ::close(out);
    const Ended ended = await(20s);
    EXPECT_EQ(ended.status, 0) << ended.err;
    const std::string text = fileText(path("shell.csv"));
    EXPECT_TRUE(
        text.starts_with("\xEF\xBB\xBF序号,单号,所属公司,运单状态,运输耗时,停滞,预计送达\r\n"))
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.find(",,\n"), std::string::npos) << "a row ends without CR";
}

// Each stop signal while the third row is asked: the two rows done as a
// complete file, and 128 and the signal's number.
TEST_F(CommandProcessTest, EachStopSignalWritesTheRowsDoneAndExitsBySignal) {
    services.setFaultForNumber(kNumbers[2], FakeFault::Delay);
    const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& [signal, status] : cases) {
        SCOPED_TRACE(::strsignal(signal));
        services.clearRequests();
        const std::string out = path("done.csv");
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        start({"-o", out}, devNull);
        ::close(devNull);
        ASSERT_TRUE(awaitAsked(kNumbers[2]));
        ::kill(pid, signal);
        const Ended ended = await(10s);
        EXPECT_TRUE(ended.exited);
        EXPECT_EQ(ended.status, status) << ended.err;
        EXPECT_TRUE(ended.err.starts_with("已停止：完成 2/3 行")) << ended.err;
        const std::string text = fileText(out);
        EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF序号,"));
        EXPECT_NE(text.find("\r\n1," + kNumbers[0] + ","), std::string::npos) << text;
        EXPECT_NE(text.find("\r\n2," + kNumbers[1] + ","), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    }
}

// Stopped before its first row, the run leaves a file that exists as it
// was and says so; a file that did not exist is made whole, without rows.
TEST_F(CommandProcessTest, AStopBeforeTheFirstRowLeavesAnExistingFileAlone) {
    services.setFaultForNumber(kNumbers[0], FakeFault::Delay);
    {
        std::ofstream keep(path("keep.csv"));
        keep << "yesterday's rows\n";
    }
    for (const char* name : {"keep.csv", "new.jsonl"}) {
        SCOPED_TRACE(name);
        services.clearRequests();
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        start({"-o", path(name)}, devNull);
        ::close(devNull);
        ASSERT_TRUE(awaitAsked(kNumbers[0]));
        ::kill(pid, SIGINT);
        const Ended ended = await(10s);
        EXPECT_EQ(ended.status, 130) << ended.err;
        if (std::string(name) == "keep.csv") {
            EXPECT_EQ(fileText(path(name)), "yesterday's rows\n");
            EXPECT_NE(ended.err.find("保持原样"), std::string::npos) << ended.err;
        } else {
            EXPECT_EQ(fileText(path(name)), "");
            EXPECT_EQ(::access(path(name).c_str(), F_OK), 0);
        }
    }
}

}  // namespace

// The command line against the window, in one run, on the fake services of
// the test support. The command is command_with_hosts: morvane-track's own
// code as its main runs it, in a process of its own, asking the fake
// services instead of the real ones.
//
// - BM_BatchAtLatency: 200 rows (--rows=N) on channel 1 through the latency
//   relay (25 ms each way) with the program's 100 ms pause per row: the
//   command (process start, import of a file, start page, run, CSV written)
//   against the window's batch run (BatchController in this process:
//   import, start page, run). Reported: the time per row of each and the
//   ratio command / window.
// - BM_HundredThousandRows: 100,000 rows (--big-rows=N) on channel 2 straight
//   to the fake services, without the pause, written as CSV: the peak
//   resident memory of the command's process (ru_maxrss) and its time per
//   row.
// - BM_StartToFirstRequest: from the launch of `query --channel 2` to its
//   first request reaching a socket that listens here, against a bare
//   QCoreApplication program that connects as its first act; the medians of
//   kLaunches launches of each, alternating, and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_tracking_services.h"
#include "latency_relay.h"
#include "tracking/tracking_controllers.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kOneWay{25};
constexpr int kLaunches = 9;
int rowCount = 200;
int bigRowCount = 100000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QTemporaryDir& workFolder() {
    static QTemporaryDir folder;
    return folder;
}

std::string workFile(const char* name) { return workFolder().filePath(name).toStdString(); }

std::vector<std::string> numbers(int count) {
    std::vector<std::string> all;
    for (int i = 0; i < count; ++i) all.push_back("7310" + std::to_string(3000000 + i));
    return all;
}

std::string writeNumbers(const char* name, int count) {
    const std::string path = workFile(name);
    std::ofstream file(path);
    for (const std::string& number : numbers(count)) file << number << '\n';
    return path;
}

struct ChildEnd {
    int status = -1;
    double seconds = 0;
    long peakKb = 0;
};

// Starts `arguments` with its output and errors thrown away; returns its pid.
pid_t launch(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ChildEnd reap(pid_t pid, Clock::time_point started) {
    ChildEnd end;
    rusage usage{};
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid) return end;
    end.seconds = secondsSince(started);
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.peakKb = usage.ru_maxrss;
    return end;
}

ChildEnd runCommand(const ServiceHosts& hosts, std::chrono::milliseconds pause,
                    const std::vector<std::string>& commandArguments) {
    std::vector<std::string> arguments{COMMAND_PROGRAM, std::to_string(hosts.trackingSite.port),
                                       std::to_string(hosts.trackingApi.port),
                                       hosts.trackingSite.caFile, std::to_string(pause.count())};
    arguments.insert(arguments.end(), commandArguments.begin(), commandArguments.end());
    const Clock::time_point started = Clock::now();
    const pid_t pid = launch(arguments);
    if (pid < 0) return {};
    return reap(pid, started);
}

// Returns the data rows of a CSV the command wrote and how many of them
// hold a failed row.
std::pair<int, int> csvRows(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    int rows = -1, failed = 0;
    while (std::getline(file, line)) {
        ++rows;
        failed += line.find("无物流信息") != std::string::npos ? 1 : 0;
    }
    return {rows, failed};
}

void runEventsUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window's batch run of `count` numbers: import, start page, run.
// Returns its seconds; `failed` counts the rows that failed.
double windowRun(const ServiceHosts& hosts, int count, int& failed) {
    QueryState state;
    WatchStore store;
    TrackingOptions options;
    options.hosts = hosts;
    options.settingsFile = workFolder().filePath(QStringLiteral("window.ini"));
    options.timedPasses = false;
    TrackingControllers controllers(state, store, options);
    QString text;
    for (const std::string& number : numbers(count)) text += QString::fromStdString(number) + u'\n';
    failed = 0;
    QObject::connect(&controllers.batch, &BatchController::rowDone,
                     [&failed](const RowReport& report) { failed += report.ok ? 0 : 1; });
    const Clock::time_point started = Clock::now();
    controllers.batch.importText(text);
    runEventsUntil([&] { return !controllers.batch.importPending(); });
    controllers.query.fetchStartPage();
    runEventsUntil([&] { return controllers.query.startPageFetched(); });
    controllers.batch.start();
    runEventsUntil([&] { return !controllers.batch.running(); });
    return secondsSince(started);
}

void BM_BatchAtLatency(benchmark::State& state) {
    FakeTrackingServices services;
    LatencyRelay relay(services.secureServer().port(), kOneWay);
    ServiceHosts hosts = services.hosts();
    for (ServiceEndpoint* secure : {&hosts.trackingSite, &hosts.searchSite, &hosts.expressApi})
        secure->port = relay.port();
    const std::string input = writeNumbers("latency.txt", rowCount);
    const std::string output = workFile("latency.csv");
    double commandRow = 0, windowRow = 0;
    for (auto _ : state) {
        const ChildEnd command = runCommand(hosts, kRowPause, {"batch", "-o", output, input});
        const auto [rows, commandFailed] = csvRows(output);
        int windowFailed = 0;
        const double window = windowRun(hosts, rowCount, windowFailed);
        if (command.status != 0 || rows != rowCount || commandFailed + windowFailed > 0)
            state.SkipWithError("rows failed");
        commandRow = command.seconds * 1e3 / rowCount;
        windowRow = window * 1e3 / rowCount;
        state.SetIterationTime(command.seconds + window);
    }
    state.counters["rows"] = rowCount;
    state.counters["command_row_ms"] = commandRow;
    state.counters["window_row_ms"] = windowRow;
    state.counters["ratio"] = commandRow / windowRow;
}

void BM_HundredThousandRows(benchmark::State& state) {
    FakeTrackingServices services;
    const std::string input = writeNumbers("big.txt", bigRowCount);
    const std::string output = workFile("big.csv");
    ChildEnd command;
    for (auto _ : state) {
        command = runCommand(services.hosts(), std::chrono::milliseconds(0),
                             {"batch", "--channel", "2", "-o", output, input});
        const auto [rows, failed] = csvRows(output);
        if (command.status != 0 || rows != bigRowCount || failed > 0)
            state.SkipWithError("the batch did not complete");
        state.SetIterationTime(command.seconds);
    }
    state.counters["rows"] = bigRowCount;
    state.counters["peak_MB"] = static_cast<double>(command.peakKb) / 1024.0;
    state.counters["row_us"] = command.seconds * 1e6 / bigRowCount;
}

// Returns the seconds from the launch of `arguments` to the first
// connection on `listener`; negative when none came within 20 s.
double untilFirstRequest(const std::vector<std::string>& arguments, int listener) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = launch(arguments);
    if (pid < 0) return -1;
    pollfd waiting{listener, POLLIN, 0};
    double seconds = -1;
    if (poll(&waiting, 1, 20000) == 1) {
        seconds = secondsSince(started);
        ::close(::accept(listener, nullptr, nullptr));
    }
    ::kill(pid, SIGKILL);
    reap(pid, started);
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToFirstRequest(benchmark::State& state) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        state.SkipWithError("no socket to listen on");
        return;
    }
    const std::string port = std::to_string(ntohs(address.sin_port));
    const std::vector<std::string> command{COMMAND_PROGRAM, "1",         port, "",           "0",
                                           "query",         "--channel", "2",  "73103000001"};
    const std::vector<std::string> bare{BARE_PROGRAM, port};
    std::vector<double> commandTimes, bareTimes;
    for (auto _ : state) {
        // One launch of each unmeasured: the libraries come into the cache.
        untilFirstRequest(command, listener);
        untilFirstRequest(bare, listener);
        for (int i = 0; i < kLaunches; ++i) {
            commandTimes.push_back(untilFirstRequest(command, listener));
            bareTimes.push_back(untilFirstRequest(bare, listener));
        }
        if (*std::min_element(commandTimes.begin(), commandTimes.end()) < 0 ||
            *std::min_element(bareTimes.begin(), bareTimes.end()) < 0)
            state.SkipWithError("a launch made no request");
        state.SetIterationTime(median(commandTimes) + median(bareTimes));
    }
    ::close(listener);
    state.counters["command_ms"] = median(commandTimes) * 1e3;
    state.counters["bare_ms"] = median(bareTimes) * 1e3;
    state.counters["ratio"] = median(commandTimes) / median(bareTimes);
}

BENCHMARK(BM_BatchAtLatency)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HundredThousandRows)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_StartToFirstRequest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

// --rows=N and --big-rows=N set the rows of the two batches; the other
// arguments are Google Benchmark's.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            rowCount = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--big-rows=", 11) == 0) {
            bigRowCount = std::max(1, std::atoi(argv[i] + 11));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

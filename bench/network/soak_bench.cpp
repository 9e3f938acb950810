// A long batch run through the batch list's controller
// (tracking/batch_controller.h) under a Qt Core event loop, as the window's
// batch page drives it: 10,000 rows (--rows=N for more or fewer) on
// channel 3, two HTTPS requests per row, without the pause between rows,
// against fake services in a child process, so that what this process
// holds is the program's alone. One row in ten fails, in turn: the
// service refuses the answer (HTTP 500), answers garbage, drops the
// connection after the header, or stays silent past a deadline shortened to
// 250 ms. Reported: resident memory after the first 1,000 rows and after the
// run, open descriptors (all, and sockets) before the run, after 1,000 rows
// and after it, and the longest hold-up of the event loop that the window
// thread would run (when it ended, from the start), beside the longest of a
// thread that runs nothing but the same 1 ms timer: on a busy machine both
// see the time the thread was not given the processor.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "http/transport.h"
#include "loop_watch.h"
#include "process_usage.h"
#include "text/charset.h"
#include "tracking/batch_controller.h"

namespace {

using namespace std::chrono_literals;
int rowCount = 10000;  // --rows=N
constexpr int kFirstRows = 1000;
constexpr std::chrono::milliseconds kShortDeadline = 250ms;

std::string waybillOfRow(int row) {
    char text[32];
    std::snprintf(text, sizeof text, "7310%010d", row);
    return text;
}

// Every tenth row fails, the four ways in turn.
FakeFault faultOfRow(int row) {
    if (row % 10 != 9) return FakeFault::None;
    constexpr FakeFault kinds[] = {FakeFault::HttpError, FakeFault::Garbage,
                                   FakeFault::DropConnection, FakeFault::Delay};
    return kinds[(row / 10) % 4];
}

// The fake services in a child process forked before any thread starts; the
// child reports its endpoints on one pipe and lives until the other closes.
struct ServicesProcess {
    pid_t pid = -1;
    int keepAlive = -1;
    ServiceHosts hosts;

    ServicesProcess() {
        int report[2], alive[2];
        if (pipe(report) || pipe(alive)) std::abort();
        pid = fork();
        if (pid == 0) {
            close(report[0]);
            close(alive[1]);
            serve(report[1], alive[0]);
            _exit(0);
        }
        close(report[1]);
        close(alive[0]);
        keepAlive = alive[1];
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, got);
        close(report[0]);
        // One field a line: a CA file may be empty.
        std::istringstream lines(text);
        std::string port;
        for (ServiceEndpoint* endpoint :
             {&hosts.trackingSite, &hosts.trackingApi, &hosts.searchSite, &hosts.expressApi}) {
            std::getline(lines, endpoint->scheme);
            std::getline(lines, endpoint->host);
            std::getline(lines, port);
            std::getline(lines, endpoint->caFile);
            endpoint->port = std::atoi(port.c_str());
        }
    }

    ~ServicesProcess() {
        close(keepAlive);
        waitpid(pid, nullptr, 0);
    }

    static void serve(int reportFd, int aliveFd) {
        FakeTrackingServices services;
        services.setSteps({{"2024-03-04 18:20:00", "【上海市】快件已签收，签收人：前台"},
                           {"2024-03-04 08:05:12", "【上海市】快件正在派送中"},
                           {"2024-03-02 16:03:09", "【杭州市】快件已揽收"}});
        services.setFaultDelay(4 * kShortDeadline);
        for (int row = 0; row < rowCount; ++row) {
            if (faultOfRow(row) != FakeFault::None)
                services.setFaultForNumber(waybillOfRow(row), faultOfRow(row));
        }
        const ServiceHosts hosts = services.hosts();
        std::string text;
        for (const ServiceEndpoint* endpoint :
             {&hosts.trackingSite, &hosts.trackingApi, &hosts.searchSite, &hosts.expressApi})
            text += endpoint->scheme + "\n" + endpoint->host + "\n" +
                    std::to_string(endpoint->port) + "\n" + endpoint->caFile + "\n";
        if (write(reportFd, text.data(), text.size()) < 0) return;
        close(reportFd);
        char byte;
        while (read(aliveFd, &byte, 1) > 0) {
        }
    }
};

ServicesProcess* servicesProcess = nullptr;

// Runs the event loop as the program does (exec, not a busy loop of
// processEvents, which starves timers) until `done` holds; checked every 5 ms.
void waitUntil(const std::function<bool()>& done) {
    if (done()) return;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    loop.exec();
}

// The batch list's controller without the pause between rows, on a query
// state of its own, as main makes them.
struct Batch {
    Batch() : controller(state, options()) {}
    static BatchOptions options() {
        BatchOptions options;
        options.hosts = servicesProcess->hosts;
        // A silent service costs the soak little time.
        for (ServiceEndpoint* endpoint : {&options.hosts.trackingSite, &options.hosts.trackingApi,
                                          &options.hosts.searchSite, &options.hosts.expressApi})
            endpoint->bounds.deadlineWithoutTimeout = kShortDeadline;
        options.rowPause = 0ms;
        return options;
    }
    std::string cell(int row, BatchColumn column) {
        return controller.model().cellText(row, column);
    }
    // Returns whether row `row` (from 0) shows an outcome.
    bool rowDone(int row) { return !cell(row, BatchColumn::LatestStep).empty(); }

    QueryState state;
    BatchController controller;
};

// Imports the rows as the import window's box text.
void importRows(Batch& bench) {
    QString text;
    for (int row = 0; row < rowCount; ++row)
        text += QString::fromStdString(waybillOfRow(row)) + "\n";
    bench.controller.importText(text);
    waitUntil([&] { return !bench.controller.importPending(); });
}

void BM_SoakWithFailures(benchmark::State& state) {
    Batch bench;
    bench.state.setChannel(3);
    importRows(bench);
    if (bench.controller.model().rowCount() != rowCount) state.SkipWithError("rows missing");
    // What the import left on the loop belongs to the import (batch_bench),
    // not to the run.
    const auto settled = std::chrono::steady_clock::now() + 1s;
    waitUntil([&] { return std::chrono::steady_clock::now() >= settled; });
    for (auto _ : state) {
        malloc_trim(0);
        const int fdsBefore = openFdCount(), socketsBefore = openSocketCount();
        IdleLoopWatch idle;
        idle.start();
        LoopWatch watch;
        const auto start = std::chrono::steady_clock::now();
        bench.controller.start();
        const double clickMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        waitUntil([&] { return bench.rowDone(kFirstRows - 1); });
        const long rssFirst = statusKb("VmRSS");
        const int fdsFirst = openFdCount(), socketsFirst = openSocketCount();
        waitUntil([&] { return !bench.controller.running(); });
        idle.finish();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["rss_first_1000_MB"] = static_cast<double>(rssFirst) / 1024.0;
        state.counters["rss_after_MB"] = static_cast<double>(statusKb("VmRSS")) / 1024.0;
        state.counters["rss_growth_MB"] =
            static_cast<double>(statusKb("VmRSS") - rssFirst) / 1024.0;
        state.counters["fds_before"] = fdsBefore;
        state.counters["fds_first_1000"] = fdsFirst;
        state.counters["fds_after"] = openFdCount();
        state.counters["sockets_before"] = socketsBefore;
        state.counters["sockets_first_1000"] = socketsFirst;
        state.counters["sockets_after"] = openSocketCount();
        state.counters["loop_block_ms"] = watch.longestMs();
        state.counters["loop_block_cpu_ms"] = watch.longestCpuMs();
        state.counters["loop_block_at_s"] = watch.longestEndMs() / 1e3;
        state.counters["idle_thread_block_ms"] = idle.longestMs();
        state.counters["start_click_ms"] = clickMs;
        state.counters["row_ms"] = seconds * 1e3 / rowCount;
        int failed = 0;
        const std::string noInformation = gbk("无物流信息");
        for (int row = 0; row < rowCount; ++row)
            failed += bench.cell(row, BatchColumn::LatestStep) == noInformation;
        state.counters["failed_rows"] = failed;
    }
}

BENCHMARK(BM_SoakWithFailures)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

// --rows=N sets the rows of the run (10,000 by default); the other
// arguments are Google Benchmark's.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            rowCount = std::max(kFirstRows, std::atoi(argv[i] + 7));
        } else {
            rest.push_back(argv[i]);
        }
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    ServicesProcess services;
    servicesProcess = &services;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

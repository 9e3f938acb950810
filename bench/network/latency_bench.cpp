// Batch runs at the latency of a real network: 200 rows (or --rows=N) on
// channel 1 and on channel 3 through a relay that delays every packet by
// 25 ms each way, in front of the local fake services, with the program's
// own 100 ms pause per row. Reported per row: the time minus the pause
// (row_minus_pause_ms), beside the least a row can cost when every request
// takes one round trip (limit_ms), their ratio, and the connections the
// relay saw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/row_run.h"
#include "core/query_state.h"
#include "core/site_cookie.h"
#include "fake_tracking_services.h"
#include "latency_relay.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kOneWay{25};
int rowCount = 200;

struct Network {
    Network() : relay(services.secureServer().port(), kOneWay) {
        services.setSteps({{"2024-03-04 18:20:00", "【上海市】快件已签收，签收人：前台"},
                           {"2024-03-04 08:05:12", "【上海市】快件正在派送中"},
                           {"2024-03-02 16:03:09", "【杭州市】快件已揽收"}});
        hosts = services.hosts();
        for (ServiceEndpoint* secure : {&hosts.trackingSite, &hosts.searchSite, &hosts.expressApi})
            secure->port = relay.port();
        // The start-up fetch of the site's cookies, as the program makes it.
        fetchCsrfToken(state, hosts);
    }
    FakeTrackingServices services;
    LatencyRelay relay;
    ServiceHosts hosts;
    QueryState state;
};

Network& network() {
    static Network instance;
    return instance;
}

class CountingListener : public RowRunListener {
  public:
    void rowStarted(std::size_t) override {}
    void rowDone(RowReport report) override { failed += report.ok ? 0 : 1; }
    void runDone(RunEnd) override {}
    int failed = 0;
};

void BM_BatchRunAtLatency(benchmark::State& state) {
    Network& net = network();
    net.state.setChannel(static_cast<ChannelId>(state.range(0)));
    std::vector<BatchRunRow> rows;
    for (int i = 0; i < rowCount; ++i) rows.push_back({"7310" + std::to_string(2000000 + i), {}});
    RowRunSettings settings;
    settings.hosts = net.hosts;
    double perRowMs = 0, requestsPerRow = 0, connections = 0;
    for (auto _ : state) {
        net.services.clearRequests();
        const int connectionsBefore = net.relay.connectionCount();
        CountingListener listener;
        const Clock::time_point start = Clock::now();
        runBatch(net.state, rows, settings, listener);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1e3);
        if (listener.failed) state.SkipWithError("rows failed");
        perRowMs = ms / rowCount - std::chrono::duration<double, std::milli>(kRowPause).count();
        requestsPerRow = static_cast<double>(net.services.allRequests().size()) / rowCount;
        connections = net.relay.connectionCount() - connectionsBefore;
    }
    const double limitMs = requestsPerRow * 2 * static_cast<double>(kOneWay.count());
    state.counters["rows"] = rowCount;
    state.counters["row_minus_pause_ms"] = perRowMs;
    state.counters["limit_ms"] = limitMs;
    state.counters["ratio"] = perRowMs / limitMs;
    state.counters["requests_per_row"] = requestsPerRow;
    state.counters["connections"] = connections;
}

BENCHMARK(BM_BatchRunAtLatency)
    ->ArgName("channel")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

// --rows=N sets the rows of each run (200 by default); the other arguments
// are Google Benchmark's.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            rowCount = std::max(1, std::atoi(argv[i] + 7));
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

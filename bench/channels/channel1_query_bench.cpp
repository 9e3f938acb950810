// One channel-1 query (company detection and query, two HTTPS requests)
// against the local fake site. What the exchange costs without the program
// is measured in the same loop by a bare libcurl client sending the same two
// requests on fresh handles: that is the server's and the transport's own
// time, and the difference is the program's overhead per query. The
// calling thread's CPU time is reported beside the wall time, since the
// machine is shared. The peer loads its CA file on every handle, while the
// program keeps its authorities, so its CPU overhead can come out negative.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <time.h>

#include <chrono>
#include <mutex>

#include "core/channels.h"
#include "core/query_state.h"
#include "core/site_cookie.h"
#include "fake_tracking_services.h"

namespace {

using Clock = std::chrono::steady_clock;

// The query state the queries share, as main makes it.
QueryState& queryState() {
    static QueryState state;
    return state;
}

FakeTrackingServices& services() {
    static FakeTrackingServices instance;
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        std::vector<FakeStep> steps;
        for (int i = 0; i < 20; ++i) {
            steps.push_back({"2020-11-05 " + std::to_string(10 + i / 2) + ":00:00",
                             "快件到达上海转运中心，第 " + std::to_string(i) + " 站"});
        }
        instance.setSteps(steps);
        fetchCsrfToken(queryState(), instance.hosts());
    });
    return instance;
}

size_t keepBody(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string bareGet(const std::string& url, const std::string& caFile) {
    std::string body;
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return body;
}

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double threadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Manual time is the program's query; counters give the peer's time for
// the same requests, the difference, and the fake's answer time.
void BM_Channel1QueryOverhead(benchmark::State& state) {
    const ServiceHosts hosts = services().hosts();
    QueryState& shared = queryState();
    const ServiceEndpoint& site = hosts.trackingSite;
    const std::string detection =
        site.origin() + "/autonumber/autoComNum?resultv2=1&text=75123456789012";
    const std::string query = site.origin() +
                              "/query?type=zhongtong&postid=75123456789012&temp="
                              "0.1234567890123456&phone=";
    double programMicros = 0;
    double peerMicros = 0;
    double programCpu = 0;
    double peerCpu = 0;
    const long long serverBefore = services().serverMicroseconds();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        double cpuStart = threadCpuMicros();
        {
            const std::lock_guard<std::mutex> lock(shared.lock);
            if (queryChannel1(shared, "75123456789012", hosts) != 1)
                state.SkipWithError("query failed");
            benchmark::DoNotOptimize(shared.currentResult.times.data());
        }
        programCpu += threadCpuMicros() - cpuStart;
        const double program = microsSince(start);
        state.SetIterationTime(program / 1e6);
        programMicros += program;

        start = Clock::now();
        cpuStart = threadCpuMicros();
        benchmark::DoNotOptimize(bareGet(detection, site.caFile));
        benchmark::DoNotOptimize(bareGet(query, site.caFile));
        peerCpu += threadCpuMicros() - cpuStart;
        peerMicros += microsSince(start);
        services().clearRequests();
    }
    const double queries = static_cast<double>(state.iterations());
    state.counters["peer_us"] = peerMicros / queries;
    state.counters["overhead_us"] = (programMicros - peerMicros) / queries;
    state.counters["cpu_us"] = programCpu / queries;
    state.counters["peer_cpu_us"] = peerCpu / queries;
    state.counters["overhead_cpu_us"] = (programCpu - peerCpu) / queries;
    state.counters["server_answer_us"] =
        static_cast<double>(services().serverMicroseconds() - serverBefore) / (2 * queries);
}

BENCHMARK(BM_Channel1QueryOverhead)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

// 预计送达 over a list of 100,000 unsigned rows learned from 200,000 signed
// parcels kept (the most table 时效 holds):
//  - reading the rows once (company and journey of each: the peer),
//  - the estimates of every row from a made estimator (what a list does
//    when its clock ticks; goal under 100 ms),
//  - the estimator made from the kept parcels and then every row estimated
//    (what a run's end does),
//  - 统计's 时效预测: the leave-one-out backtest of the kept parcels.
// Eight companies, thirty origins, transit times of one to nine days. A
// summary prints each time in milliseconds and its ratio to reading.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "batch/arrival_backtest.h"
#include "batch/arrival_estimate.h"
#include "store/transit_table.h"

namespace {

constexpr std::size_t kRows = 100000;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kNow = 1'710'000'000;

struct Row {
    std::string company;
    ParcelJourney journey;
};

struct Data {
    std::vector<TransitSample> kept;
    std::vector<Row> rows;

    Data() {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> company(0, 7);
        std::uniform_int_distribution<int> origin(0, 29);
        std::uniform_int_distribution<std::int64_t> transit(kDay, 9 * kDay);
        std::uniform_int_distribution<std::int64_t> shippedAgo(0, 120 * kDay);
        std::uniform_int_distribution<std::int64_t> onTheWay(0, 6 * kDay);
        // GBK-sized names: two characters, four bytes.
        const auto name = [](char kind, int n) {
            return std::string{kind, 'x', 'y'} + char('a' + n);
        };
        for (std::size_t i = 0; i < kKeptTransits; ++i) {
            const std::int64_t shipped = kNow - shippedAgo(random);
            kept.push_back({name('c', company(random)), name('o', origin(random)), shipped,
                            shipped + transit(random)});
        }
        for (std::size_t i = 0; i < kRows; ++i) {
            Row row{name('c', company(random)), {}};
            row.journey.shipped = kNow - onTheWay(random);
            row.journey.origin = name('o', origin(random));
            rows.push_back(std::move(row));
        }
    }
};

const Data& data() {
    static const Data made;
    return made;
}

void ReadRows(benchmark::State& state) {
    const Data& list = data();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const Row& row : list.rows)
            sum += *row.journey.shipped +
                   static_cast<std::int64_t>(row.company.size() + row.journey.origin.size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(ReadRows)->Unit(benchmark::kMillisecond);

std::vector<ArrivalEstimate> estimateAll(const ArrivalEstimator& estimator) {
    std::vector<ArrivalEstimate> estimates;
    estimates.reserve(kRows);
    for (const Row& row : data().rows)
        estimates.push_back(estimator.estimate(row.company, row.journey, kNow));
    return estimates;
}

void Estimates(benchmark::State& state) {
    const ArrivalEstimator estimator(data().kept);
    for (auto _ : state) benchmark::DoNotOptimize(estimateAll(estimator));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(Estimates)->Unit(benchmark::kMillisecond);

void LearnAndEstimate(benchmark::State& state) {
    for (auto _ : state) {
        const ArrivalEstimator estimator(data().kept);
        benchmark::DoNotOptimize(estimateAll(estimator));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(LearnAndEstimate)->Unit(benchmark::kMillisecond);

void Backtest(benchmark::State& state) {
    const ArrivalEstimator estimator(data().kept);
    for (auto _ : state) benchmark::DoNotOptimize(backtestArrivals(estimator));
}
BENCHMARK(Backtest)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's wall and processor time per iteration (in
// milliseconds), then prints the summary.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = {run.GetAdjustedRealTime(),
                                                run.GetAdjustedCPUTime()};
    }

    void printSummary() const {
        const Times read = timesOf("ReadRows");
        if (read.wall <= 0) return;
        std::printf(
            "\n预计送达 for %zu rows from %zu kept parcels: wall and processor time, and the "
            "ratio to reading the rows once\n",
            kRows, kKeptTransits);
        std::printf("  %-16s %7.2f ms wall %7.2f ms cpu\n", "ReadRows", read.wall, read.cpu);
        for (const char* name : {"Estimates", "LearnAndEstimate", "Backtest"}) {
            const Times measured = timesOf(name);
            if (measured.wall <= 0) continue;
            std::printf("  %-16s %7.2f ms wall %7.2f ms cpu  %.1f x reading (cpu %.1f x)%s\n", name,
                        measured.wall, measured.cpu, measured.wall / read.wall,
                        measured.cpu / read.cpu,
                        std::string(name) == "Estimates"
                            ? (measured.wall < 100 ? "  goal under 100 ms: met"
                                                   : "  goal under 100 ms: NOT met")
                            : "");
        }
    }

  private:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };

    Times timesOf(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? Times{} : found->second;
    }

    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    data();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}

// Reading pickup information as the watch list does on every reload: one
// step text, and a parcel's twenty steps without a code, which the reader
// goes through to the oldest.
#include <benchmark/benchmark.h>

#include <string>

#include "core/pickup_info.h"
#include "text/charset.h"

namespace {

const std::string kStoredStep =
    gbk("【杭州市】您的快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件，"
        "如有疑问请联系派件员 13800000000");

void readOneStep(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(readStepPickupInfo(kStoredStep));
}
BENCHMARK(readOneStep);

void readParcelWithoutCode(benchmark::State& state) {
    TrackResult steps;
    for (int i = 0; i < 20; ++i) {
        steps.times.push_back("2024-01-05 10:00:00");
        steps.contexts.push_back(
            gbk("【杭州市】快件已从【杭州转运中心】发出，下一站【杭州滨江营业部】，运单号 "
                "SF1234567890123"));
    }
    for (auto _ : state) benchmark::DoNotOptimize(readParcelPickupInfo(steps));
}
BENCHMARK(readParcelWithoutCode);

}  // namespace

BENCHMARK_MAIN();

// Parse a tracking answer and read every step's time and context, the way the
// channel code does, with JsonDocument (GBK in and out), nlohmann::json and
// RapidJSON (UTF-8 in and out). A summary of the time ratios follows the table.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "text/charset.h"
#include "text/json_document.h"
#include "tracking_answer.h"

namespace {

constexpr int kRealisticSteps = 50;
// The large answer is sized to about this many bytes (1 MiB) through stepsForSize.
constexpr std::size_t kLargeBytes = 1 << 20;

// Each step count is built once, on first use, and cached. The returned reference stays valid
// because std::map never moves its nodes.
const std::string& answerUtf8(int steps) {
    static std::map<int, std::string> answers;
    auto [it, added] = answers.try_emplace(steps);
    if (added) it->second = trackingAnswerUtf8(steps);
    return it->second;
}

// The GBK text is converted from the cached UTF-8 answer, so JsonDocument parses the same content
// the other two parsers parse.
const std::string& answerGbk(int steps) {
    static std::map<int, std::string> answers;
    auto [it, added] = answers.try_emplace(steps);
    if (added) it->second = utf8ToGbk(answerUtf8(steps));
    return it->second;
}

void setBytes(benchmark::State& state, const std::string& text) {
    // Multiplying by iterations() makes the report show the parse-and-read throughput in bytes per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void JsonDocumentParseRead(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const std::string& text = answerGbk(steps);
    for (auto _ : state) {
        JsonDocument document;
        document.parse(text);
        std::size_t read = document.getText("message").size();
        const int count = document.memberCount("data");
        for (int i = 0; i < count; ++i) {
            // Each step is read through a path string, for example "data[3].time" for i = 3.
            // Building that string is part of the measured cost.
            const std::string step = "data[" + std::to_string(i) + "]";
            read += document.getText(step + ".time").size();
            read += document.getText(step + ".context").size();
        }
        benchmark::DoNotOptimize(read);
    }
    setBytes(state, text);
}

void NlohmannParseRead(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const std::string& text = answerUtf8(steps);
    for (auto _ : state) {
        // Passing no callback and allow_exceptions = false makes bad input yield a discarded value
        // instead of throwing.
        nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        std::size_t read = document.value("message", std::string()).size();
        const nlohmann::json& data = document["data"];
        for (std::size_t i = 0; i < data.size(); ++i) {
            read += data[i]["time"].get<std::string>().size();
            read += data[i]["context"].get<std::string>().size();
        }
        benchmark::DoNotOptimize(read);
    }
    setBytes(state, text);
}

void RapidJsonParseRead(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    const std::string& text = answerUtf8(steps);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        // Copying into a std::string gives each read an owned string, like the get<std::string>()
        // reads above.
        std::size_t read = std::string(document["message"].GetString()).size();
        const rapidjson::Value& data = document["data"];
        for (rapidjson::SizeType i = 0; i < data.Size(); ++i) {
            read += std::string(data[i]["time"].GetString()).size();
            read += std::string(data[i]["context"].GetString()).size();
        }
        benchmark::DoNotOptimize(read);
    }
    setBytes(state, text);
}

// Keeps each run's CPU time per iteration (steadier than wall time on a shared
// machine), then prints JsonDocument's time as a multiple of each peer's for
// every answer size.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows (mean, median) and failed runs are skipped. With repetitions, the
            // last repetition's time is the one kept.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The key is the full run name with its argument, for example
            // "JsonDocumentParseRead/50", which is the form timeOf rebuilds.
            times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }

    void printRatios() const {
        std::printf(
            "\nJsonDocument CPU time / peer CPU time (below 1 means JsonDocument is faster)\n");
        for (int steps : {kRealisticSteps, largeSteps()}) {
            double ours = timeOf("JsonDocumentParseRead", steps);
            double nlohmann = timeOf("NlohmannParseRead", steps);
            double rapid = timeOf("RapidJsonParseRead", steps);
            // timeOf returns 0 for a run that is absent, whether it was filtered out or failed, so
            // that size is left out of the summary.
            if (ours <= 0 || nlohmann <= 0 || rapid <= 0) continue;
            std::printf("  %6d steps: vs nlohmann::json %.2f, vs RapidJSON %.2f\n", steps,
                        ours / nlohmann, ours / rapid);
        }
    }

    // Each call builds a 100-step answer to measure, so registration and printing compute the same
    // count independently.
    static int largeSteps() { return stepsForSize(kLargeBytes); }

  private:
    double timeOf(std::string name, int steps) const {
        name += '/';
        name += std::to_string(steps);
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

    std::map<std::string, double> times_;
};

void registerAll() {
    // All three parsers are registered at both sizes, so printRatios can find all three names for
    // each size.
    for (int steps : {kRealisticSteps, RatioReporter::largeSteps()}) {
        benchmark::RegisterBenchmark("JsonDocumentParseRead", JsonDocumentParseRead)->Arg(steps);
        benchmark::RegisterBenchmark("NlohmannParseRead", NlohmannParseRead)->Arg(steps);
        benchmark::RegisterBenchmark("RapidJsonParseRead", RapidJsonParseRead)->Arg(steps);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // An argument the library does not recognise ends the program with status 1 before any
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary prints only after RunSpecifiedBenchmarks has returned, so every run has already
    // gone through ReportRuns.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

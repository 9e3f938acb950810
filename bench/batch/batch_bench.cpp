// The batch list at scale, through the batch controller
// (tracking/batch_controller.h) that the window's batch page shows, on the
// thread of a Qt Core event loop as the window thread runs it:
//  - importing 100,000 numbers as the import window's box text, as a paste
//    (Ctrl+V on the list), and by one dropped file (plain text, a shop's
//    CSV export and the same as .xlsx): wall time, growth of the process's
//    peak resident memory, and the longest the event loop was held up;
//  - a batch run of 1,000 rows against the local fake tracking API, with
//    its 100 ms pause per row: time per row minus the pause, and the
//    longest hold-up of the event loop meanwhile;
//  - the same rows through the run's worker body alone with the pause left
//    out, beside single queries of the same numbers: what the run adds to
//    each row's query.
// The event loop is watched by a 1 ms timer (LoopWatch). All of it shares
// one query state, whose site cookies are fetched first, as at start-up.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/row_run.h"
#include "core/query_runs.h"
#include "core/query_state.h"
#include "core/site_cookie.h"
#include "fake_tracking_services.h"
#include "loop_watch.h"
#include "process_usage.h"
#include "sheets/xlsx_writer.h"
#include "tracking/batch_controller.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kImportRows = 100000;
constexpr int kRunRows = 1000;
constexpr double kPauseMs = 100.0;

FakeTrackingServices& services() {
    static FakeTrackingServices instance;
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        instance.setSteps({{"2024-03-04 18:20:00", "【上海市】快件已签收，签收人：前台"},
                           {"2024-03-04 08:05:12", "【上海市】快件正在派送中"},
                           {"2024-03-03 22:40:31", "【上海转运中心】快件已到达"},
                           {"2024-03-02 16:03:09", "【杭州市】快件已揽收"}});
    });
    return instance;
}

// The one query state, as main makes it, with the start-up fetch done.
QueryState& queryState() {
    static QueryState state;
    static std::once_flag fetched;
    std::call_once(fetched, [] { fetchCsrfToken(state, services().hosts()); });
    return state;
}

// The longest hold-up over several watched steps.
struct Worst {
    double wallMs = 0;
    double cpuMs = 0;
    void take(const LoopWatch& watch) {
        wallMs = std::max(wallMs, watch.longestMs());
        cpuMs = std::max(cpuMs, watch.longestCpuMs());
    }
    void report(benchmark::State& state) const {
        state.counters["loop_block_ms"] = wallMs;
        state.counters["loop_block_cpu_ms"] = cpuMs;
    }
};

// Gives freed memory back to the system and sets the peak resident size to
// the present one, so that the next peak is what the next step takes.
void resetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs the event loop until `done` holds.
void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The batch list's controller with the program's own pause.
struct Batch {
    Batch() : controller(queryState(), options()) {}
    static BatchOptions options() {
        BatchOptions options;
        options.hosts = services().hosts();
        return options;
    }
    int rows() { return controller.model().rowCount(); }
    // Empties the list as 清 空 does, once no run is going.
    void clear() {
        waitUntil([this] { return !controller.running(); });
        controller.clear();
        QCoreApplication::processEvents();
    }

    BatchController controller;
};

QString numbersText(int count, const char* lineEnd) {
    QString text;
    text.reserve(count * 16);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("7310%1").arg(i, 10, 10, QLatin1Char('0')) + QLatin1String(lineEnd);
    return text;
}

void reportImport(benchmark::State& state, double importMs, const Worst& worst, long peakKb) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["import_ms"] = importMs / runs;
    worst.report(state);
    state.counters["peak_memory_MB"] = static_cast<double>(peakKb) / 1024.0;
}

// Empties the list, hands it one import with `import` and times it until
// every row is in the list, watching the loop from the hand-over.
void importBench(benchmark::State& state, const std::function<void(BatchController&)>& import) {
    Batch bench;
    double importMs = 0;
    Worst worst;
    long peakKb = 0;
    for (auto _ : state) {
        bench.clear();
        resetPeakMemory();
        const long before = statusKb("VmRSS");
        LoopWatch watch;
        const Clock::time_point start = Clock::now();
        import(bench.controller);
        waitUntil([&] { return !bench.controller.importPending(); });
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1e3);
        importMs += ms;
        worst.take(watch);
        peakKb = std::max(peakKb, statusKb("VmHWM") - before);
        if (bench.rows() != kImportRows) state.SkipWithError("rows missing");
    }
    reportImport(state, importMs, worst, peakKb);
}

// The import window's box text, as its 导 入 hands it over.
void BM_ImportByBox(benchmark::State& state) {
    const QString text = numbersText(kImportRows, "\n");
    importBench(state, [&text](BatchController& batch) { batch.importText(text); });
}

// One file dropped on the list; the time is from the drop until the rows
// are in the list.
void dropFileBench(benchmark::State& state, const QString& name, const std::string& bytes) {
    QTemporaryDir folder;
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    const QStringList paths{file.fileName()};
    importBench(state, [&paths](BatchController& batch) { batch.importFiles(paths); });
}

// A text file of LF-ended lines.
void BM_ImportDroppedFile(benchmark::State& state) {
    dropFileBench(state, QStringLiteral("numbers.txt"),
                  numbersText(kImportRows, "\n").toStdString());
}

// The rows of a shop's order export: order number, receiver, company,
// waybill, time.
std::vector<std::vector<std::string>> shopRows() {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(kImportRows);
    for (int i = 0; i < kImportRows; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back({"20240304" + std::string(8 - n.size(), '0') + n, "王小明", "中通",
                        "7310" + std::string(10 - n.size(), '0') + n, "2024-03-04 10:00"});
    }
    return rows;
}

// A shop's order export as CSV, UTF-8 with a byte-order mark, fields quoted.
void BM_ImportShopCsv(benchmark::State& state) {
    std::string csv = "\xEF\xBB\xBF订单号,收件人,快递公司,快递单号,发货时间\r\n";
    for (const auto& row : shopRows()) {
        for (std::size_t c = 0; c < row.size(); ++c) csv += (c ? ",\"" : "\"") + row[c] + "\"";
        csv += "\r\n";
    }
    dropFileBench(state, QStringLiteral("orders.csv"), csv);
}

// The same export as an .xlsx workbook.
void BM_ImportShopXlsx(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("orders.xlsx")).toStdString();
    if (!writeXlsx(path,
                   {"订单", {"订单号", "收件人", "快递公司", "快递单号", "发货时间"}, shopRows()})
             .empty())
        state.SkipWithError("the workbook could not be written");
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    dropFileBench(state, QStringLiteral("orders.xlsx"), bytes);
}

// Ctrl+V on the list with 100,000 CR LF-ended numbers on the clipboard;
// the time is from the key until the rows are in the list.
void BM_ImportCtrlV(benchmark::State& state) {
    const QString pasted = numbersText(kImportRows, "\r\n");
    importBench(state, [&pasted](BatchController& batch) { batch.importPastedText(pasted); });
}

// 查 询 over 1,000 imported rows through channel 2 (one plain request per
// row), with the program's own 100 ms pause; the loop is watched all along.
void BM_BatchRunThroughController(benchmark::State& state) {
    Batch bench;
    queryState().setChannel(2);
    double perRowMs = 0;
    Worst worst;
    for (auto _ : state) {
        bench.clear();
        bench.controller.importText(numbersText(kRunRows, "\n"));
        waitUntil([&] { return !bench.controller.importPending(); });
        services().clearRequests();
        LoopWatch watch;
        const Clock::time_point start = Clock::now();
        bench.controller.start();
        waitUntil([&] { return !bench.controller.running(); });
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1e3);
        perRowMs += ms / kRunRows;
        worst.take(watch);
        if (services().requests(FakeRoute::TrackingApi).size() != kRunRows)
            state.SkipWithError("rows not queried");
    }
    state.counters["row_minus_pause_ms"] =
        perRowMs / static_cast<double>(state.iterations()) - kPauseMs;
    worst.report(state);
}

class CountingListener : public RowRunListener {
  public:
    void rowStarted(std::size_t) override {}
    void rowDone(RowReport report) override { failed += report.ok ? 0 : 1; }
    void runDone(RunEnd) override {}
    int failed = 0;
};

// The worker body over 1,000 rows without the pause, against a loop of
// single queries of the same numbers on the same channel: the difference is
// what the run adds per row (records, copies, counters, the report).
void BM_RunRowsWithoutPause(benchmark::State& state) {
    const ChannelId channel = static_cast<ChannelId>(state.range(0));
    QueryState& query = queryState();
    query.setChannel(channel);
    std::vector<BatchRunRow> rows;
    for (int i = 0; i < kRunRows; ++i) rows.push_back({"7310" + std::to_string(1000000 + i), {}});
    RowRunSettings settings;
    settings.hosts = services().hosts();
    settings.pause = 0ms;
    double runMs = 0, queryMs = 0;
    for (auto _ : state) {
        CountingListener listener;
        Clock::time_point start = Clock::now();
        runBatch(query, rows, settings, listener);
        const double run = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(run / 1e3);
        runMs += run;
        if (listener.failed) state.SkipWithError("rows failed");
        start = Clock::now();
        for (const BatchRunRow& row : rows)
            benchmark::DoNotOptimize(runQueryLocked(query, channel, row.waybill, settings.hosts));
        queryMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        services().clearRequests();
    }
    const double rowsRun = static_cast<double>(state.iterations()) * kRunRows;
    state.counters["row_us"] = runMs * 1e3 / rowsRun;
    state.counters["single_query_us"] = queryMs * 1e3 / rowsRun;
    state.counters["run_overhead_us"] = (runMs - queryMs) * 1e3 / rowsRun;
}

BENCHMARK(BM_ImportByBox)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportDroppedFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportShopCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportShopXlsx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportCtrlV)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_RunRowsWithoutPause)
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_BatchRunThroughController)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

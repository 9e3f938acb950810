// 统计 over a batch list of 100,000 rows, on the offscreen platform:
//  - reading the rows the list shows once (the peer every time here is
//    measured against),
//  - the figures of those rows (read, judged and counted),
//  - the window opened for them: the figures, the window built with its
//    tables and four charts, and its first frame painted.
// The rows are a seller's: eight companies, every state, signed parcels of
// one to nine days, stalls up to forty days. A summary prints each time in
// milliseconds, its ratio to reading the rows, and the goal it is held to.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/duration_text.h"
#include "text/charset.h"
#include "tracking/batch_list_model.h"
#include "tracking/list_statistics.h"
#include "tracking/parcel_filter.h"
#include "ui/desktop/user_interface.h"
#include "ui/stats/statistics_window.h"

namespace {

constexpr int kRows = 100000;
constexpr std::int64_t kDay = 86400;

class QuietPresenter : public MessagePresenter {
  public:
    void showMessage(const std::string&, const std::string&, MessageIcon) override {}
};

// A step some hours before 2024-03-10 12:00, the list's clock.
std::string stepText(int hoursAgo, const char* wordsUtf8) {
    const QDateTime at = QDateTime(QDate(2024, 3, 10), QTime(12, 0)).addSecs(-3600LL * hoursAgo);
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() + " " + gbk(wordsUtf8);
}

struct Rows {
    BatchListModel model;
    ParcelListProxy shown;

    Rows() {
        static const char* const companies[] = {"中通",     "圆通",     "韵达",    "申通",
                                                "极兔速递", "顺丰速运", "邮政EMS", "京东物流"};
        std::vector<std::string> numbers;
        for (int i = 0; i < kRows; ++i) numbers.push_back("7310" + std::to_string(1000000000 + i));
        model.appendRows(numbers);
        for (int i = 0; i < kRows; ++i) {
            RowReport report;
            report.row = static_cast<std::size_t>(i + 1);
            report.ok = i % 50 != 7;  // one in fifty failed
            BatchRow& record = report.record;
            record.companyName = gbk(companies[(i * 7) % 8]);
            switch (i % 10) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4:
                    record.latestStepText =
                        stepText(i % 30, "【杭州市】快件已签收，签收人：本人，感谢使用中通快递");
                    record.durationText = spanText((1 + i % 9) * kDay + (i % 20) * 3600);
                    break;
                case 5:
                case 6:
                    record.latestStepText =
                        stepText(i % 960, "【武汉转运中心】快件已发出，下一站【北京转运中心】");
                    break;
                case 7:
                case 8:
                    record.latestStepText =
                        stepText(i % 12, "【成都市】派件员：李师傅 正在为您派件，请保持电话畅通");
                    break;
                default:
                    record.latestStepText = stepText(i % 200, "【深圳市】收件人拒收，快件退回中");
                    break;
            }
            model.showReport(report);
        }
        model.setAttentionMoment({readDateText("2024-03-10 12:00:00").value(), 3 * kDay});
        shown.setSourceModel(&model);
    }
};

Rows& rows() {
    static Rows made;
    return made;
}

void ReadRows(benchmark::State& state) {
    Rows& list = rows();
    for (auto _ : state) benchmark::DoNotOptimize(shownParcelRows(list.shown, list.model));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ReadRows)->Unit(benchmark::kMillisecond);

void Figures(benchmark::State& state) {
    Rows& list = rows();
    for (auto _ : state) benchmark::DoNotOptimize(shownStatistics(list.shown, list.model));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Figures)->Unit(benchmark::kMillisecond);

// As 统计… does the first time: figures, a new window, its first frame.
void OpenWindow(benchmark::State& state) {
    Rows& list = rows();
    QuietPresenter presenter;
    for (auto _ : state) {
        StatisticsWindow window(presenter, nullptr, nullptr);
        window.setFigures(QStringLiteral("批量查询"), shownStatistics(list.shown, list.model));
        window.show();
        QCoreApplication::processEvents();
        window.repaint();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's wall and processor time per iteration (in
// milliseconds), then prints the summary. On a shared machine the wall time
// includes waiting for a processor; the processor time does not.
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
            "\n统计 of %d rows: wall and processor time, the goal, and the ratio to "
            "reading the rows once\n",
            kRows);
        std::printf("  %-10s %7.1f ms wall %7.1f ms cpu\n", "ReadRows", read.wall, read.cpu);
        for (const auto& [name, goal] :
             {std::pair{"Figures", 100.0}, std::pair{"OpenWindow", 300.0}}) {
            const Times measured = timesOf(name);
            if (measured.wall <= 0) continue;
            std::printf(
                "  %-10s %7.1f ms wall %7.1f ms cpu (goal under %.0f ms: %s)  %.1f x "
                "reading (cpu %.1f x)\n",
                name, measured.wall, measured.cpu, goal, measured.wall < goal ? "met" : "NOT met",
                measured.wall / read.wall, measured.cpu / read.cpu);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareUserInterface();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rows();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}

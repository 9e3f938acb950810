#include "cli/batch_command.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

#include "cli/batch_output.h"
#include "cli/console.h"
#include "cli/fault_line.h"
#include "cli/reader_gone_watch.h"
#include "cli/run_progress.h"
#include "cli/standard_output_rows.h"
#include "cli/stop_signals.h"
#include "tracking/failed_rows_shown.h"
#include "tracking/import_messages.h"
#include "tracking/list_export.h"
#include "tracking/output_target.h"
#include "tracking/parcel_state.h"

namespace {

const QString kStandardInput = QStringLiteral("-");

// Standard input is named as such, not as "-".
QList<UnreadFile> named(QList<UnreadFile> files) {
    for (UnreadFile& file : files)
        if (file.path == kStandardInput) file.path = QStringLiteral("标准输入");
    return files;
}

// The inputs as files to compare the output with: standard input is the
// file it reads, if it reads one.
QStringList inputFiles(const QStringList& files) {
    QStringList paths;
    for (const QString& file : files)
        paths << (file == kStandardInput ? QStringLiteral("/dev/stdin") : file);
    return paths;
}

// Returns the rows the run left done: a prefix of the list. The row a stop
// cut short (its transfer aborted, so it failed) is not among them.
class DoneRows {
  public:
    void stopping() { stopping_ = true; }
    bool stopped() const { return stopping_; }
    // Returns whether the row counts as done.
    bool report(const RowReport& report) {
        if (stopping_ && !report.ok) return false;
        rows_ = static_cast<int>(report.row);
        return true;
    }
    int rows() const { return rows_; }

  private:
    bool stopping_ = false;
    int rows_ = 0;
};

// Where the rows go: a file written whole once the run ends, or standard
// output as rows are done.
class BatchDestination {
  public:
    BatchDestination(const Invocation& invocation, const QAbstractItemModel& list,
                     const std::vector<BatchRow>& records)
        : invocation_(invocation), list_(list), records_(records) {
        if (invocation.output.isEmpty()) stream_.emplace(list, records, invocation.format);
    }

    bool streams() const { return stream_.has_value(); }
    // Standard output failed as rows were written; readerGone() tells
    // whether its reader went away.
    bool failed() const { return failed_; }
    bool readerGone() const { return stream_ && stream_->readerGone(); }

    // Returns whether what is done of `rows` could be written now.
    bool rowsDone(int rows) {
        if (!stream_ || failed_) return !failed_;
        failed_ = !stream_->writeUpTo(rows);
        return !failed_;
    }

    // The run ended with the first `rows` rows done: the whole output.
    // Stopped before any row, an existing file is left as it is. Returns
    // whether it was written.
    bool finish(int rows, bool stopped) {
        if (stream_) {
            if (!failed_) failed_ = !stream_->writeUpTo(rows);
            if (failed_ && !stream_->readerGone())
                printError(faultLine({}, QStringLiteral("无法写入标准输出")));
            return !failed_;
        }
        if (stopped && rows == 0 && QFileInfo::exists(invocation_.output)) {
            printError(
                QStringLiteral("已停止：还没有完成的行，%1 保持原样\n").arg(invocation_.output));
            return true;
        }
        const QString failure =
            writeBatchOutput(list_, records_, rows, invocation_.format, invocation_.output);
        if (!failure.isEmpty()) printError(faultLine({}, failure));
        return failure.isEmpty();
    }

  private:
    const Invocation& invocation_;
    const QAbstractItemModel& list_;
    const std::vector<BatchRow>& records_;
    std::optional<StandardOutputRows> stream_;
    bool failed_ = false;
};

}  // namespace

int runBatchCommand(const Invocation& invocation, const CommandEnvironment& environment) {
    // Before any request: a run is never lost to an output it cannot write.
    if (!invocation.output.isEmpty()) {
        if (const std::optional<QString> refusal =
                outputTargetRefusal(invocation.output, inputFiles(invocation.files))) {
            printError(faultLine(invocation.output, *refusal));
            return kUsageExit;
        }
        if (const QString planted = outputLinkReason(invocation.output); !planted.isEmpty()) {
            printError(faultLine(invocation.output, planted));
            return kUsageExit;
        }
    }

    QueryState state;
    WatchStore store;
    TrackingOptions options = trackingOptions(environment);
    options.readFile = readImportFileOrStandardInput;
    TrackingControllers controllers(state, store, options);
    BatchController& batch = controllers.batch;
    controllers.query.setChannel(invocation.channel);
    // What the outputs write of the list: a row that could not be asked
    // says so.
    FailedRowsShown shown;
    shown.setSourceModel(&batch.model());
    BatchDestination destination(invocation, shown, batch.records());

    // A named file that gave nothing makes the run's exit 1, as cp's.
    bool filesUnread = false;
    QObject::connect(&batch, &BatchController::filesUnread, [&](const QList<UnreadFile>& files) {
        filesUnread = true;
        for (const UnreadFile& file : named(files))
            printError(faultLine(file.path, importFaultReason(file.fault)));
    });
    batch.importFiles(invocation.files);
    // Stopped before the run: no row is done.
    if (!awaitEvents(environment, [&batch] { return !batch.importPending(); }) ||
        !prepareChannel(controllers.query, environment)) {
        destination.finish(0, true);
        return kStoppedExit;
    }
    const int total = batch.model().rowCount();
    if (total == 0) {
        printError(faultLine({}, QStringLiteral("没有可查询的运单号")));
        return 1;
    }

    RunProgress progress(total, environment.progressShown);
    DoneRows done;
    bool outputFailed = false;
    bool rowsFailed = false;
    const auto stopNow = [&] {
        done.stopping();
        batch.stopNow();
    };
    QObject::connect(&batch, &BatchController::rowDone, [&](const RowReport& report) {
        if (outputFailed || !done.report(report)) return;
        if (report.failure.failed()) {
            progress.rowFailed();
            rowsFailed = true;
        } else {
            progress.rowDone(deliveryStateOf(report.record));
        }
        if (!destination.rowsDone(done.rows())) {
            outputFailed = true;
            stopNow();
        }
    });
    if (environment.stopSignals)
        QObject::connect(environment.stopSignals, &StopSignals::stopAsked, &batch, stopNow);
    ReaderGoneWatch readerWatch;
    if (destination.streams())
        QObject::connect(&readerWatch, &ReaderGoneWatch::readerGone, &batch, [&] {
            outputFailed = true;
            stopNow();
        });
    if (!destination.rowsDone(0)) {
        outputFailed = true;
    } else {
        batch.start();
        while (batch.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    const bool stopped = done.stopped();
    const QString summary = progress.finish(stopped);
    // A reader that had enough (`| head -1`) ends the run without a word.
    if (outputFailed && (destination.readerGone() || !destination.failed()))
        return kOutputClosedExit;
    const bool written = destination.finish(stopped ? done.rows() : total, stopped);
    printNote(environment, summary);
    if (stopped && !outputFailed) return kStoppedExit;
    if (!written || filesUnread) return 1;
    return rowsFailed ? kUnaskedExit : 0;
}

#include "cli/batch_command.h"

#include <QCoreApplication>

#include "cli/batch_output.h"
#include "cli/console.h"
#include "cli/fault_line.h"
#include "cli/run_progress.h"
#include "cli/stop_signals.h"
#include "tracking/failed_rows_shown.h"
#include "tracking/import_messages.h"
#include "tracking/parcel_state.h"

namespace {

const QString kStandardInput = QStringLiteral("-");

// Standard input is named as such, not as "-".
QList<UnreadFile> named(QList<UnreadFile> files) {
    for (UnreadFile& file : files)
        if (file.path == kStandardInput) file.path = QStringLiteral("标准输入");
    return files;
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

}  // namespace

int runBatchCommand(const Invocation& invocation, const CommandEnvironment& environment) {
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
    const auto writeRows = [&](int rows) {
        const QString failure =
            writeBatchOutput(shown, batch.records(), rows, invocation.format, invocation.output);
        if (!failure.isEmpty()) printError(faultLine({}, failure));
        return failure.isEmpty();
    };

    // A named file that gave nothing makes the run's exit 1, as cp's.
    bool filesUnread = false;
    QObject::connect(&batch, &BatchController::filesUnread, [&](const QList<UnreadFile>& files) {
        filesUnread = true;
        for (const UnreadFile& file : named(files))
            printError(faultLine(file.path, importFaultReason(file.fault)));
    });
    batch.importFiles(invocation.files);
    // Stopped before the run: a whole file without rows.
    if (!awaitEvents(environment, [&batch] { return !batch.importPending(); }) ||
        !prepareChannel(controllers.query, environment)) {
        writeRows(0);
        return kStoppedExit;
    }
    const int total = batch.model().rowCount();
    if (total == 0) {
        printError(faultLine({}, QStringLiteral("没有可查询的运单号")));
        return 1;
    }

    RunProgress progress(total, environment.progressShown);
    DoneRows done;
    bool rowsFailed = false;
    QObject::connect(&batch, &BatchController::rowDone, [&](const RowReport& report) {
        if (!done.report(report)) return;
        if (report.failure.failed()) {
            progress.rowFailed();
            rowsFailed = true;
        } else {
            progress.rowDone(deliveryStateOf(report.record));
        }
    });
    if (environment.stopSignals)
        QObject::connect(environment.stopSignals, &StopSignals::stopAsked, &batch, [&] {
            done.stopping();
            batch.stopNow();
        });
    batch.start();
    while (batch.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const bool written = writeRows(done.stopped() ? done.rows() : total);
    printError(progress.finish(done.stopped()) + u'\n');
    if (done.stopped()) return kStoppedExit;
    if (!written || filesUnread) return 1;
    return rowsFailed ? kUnaskedExit : 0;
}

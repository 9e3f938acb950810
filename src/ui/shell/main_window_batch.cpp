// The batch tab (import, dropped files, 清 空, batch run) and the tracking
// pass of the watch tab. Each run is a worker of its own (batch/row_run.h)
// whose reports come back through the window's hand-off, so every widget
// write below happens on this thread.
//
// An import (the import window's text, a paste, a dropped file) is read,
// decoded and split into rows on a worker too (for a hundred thousand
// numbers that takes longer than the window may stall); the rows come back
// in the order the imports were asked for and are appended here at once.
// A file that cannot be read is named in an error box with the reason,
// one box for the files dropped together; a file whose reading makes no
// progress for context_.importStall is given up (its worker is left to
// its blocked read) and the imports behind it go on. 清 空 drops the
// imports not appended yet.
//
// While a batch run is going 查 询 is disabled, while a pass is going
// 一 键 追 踪 is, and 清 空 is disabled while either is: a clear never
// pulls rows or records from under a run.
#include <QDir>
#include <QFile>
#include <QTreeWidgetItem>

#include "batch/batch_records.h"
#include "batch/row_run.h"
#include "core/pickup_info.h"
#include "core/pickup_text.h"
#include "text/charset.h"
#include "ui/batch/batch_list_model.h"
#include "ui/batch/import_window.h"
#include "ui/batch/window_run_listener.h"
#include "ui/common/gbk_qstring.h"
#include "ui/common/ui_hand_off.h"
#include "ui/desktop/file_drop_target.h"
#include "ui/desktop/window_shadow.h"
#include "ui/shell/main_window.h"
#include "ui/watch/auto_tracking.h"
#include "ui/watch/watch_list_view.h"
#include "ui/widgets/status_panes.h"

namespace {

constexpr int kImportShadowSize = 5;
constexpr int kImportWatchPeriodMs = 500;
constexpr int kWatchWaybillColumn = 3;
constexpr int kWatchLatestStepColumn = 4;

// A row whose latest step a pass changed stays bold until the list is
// reloaded, which makes new rows.
void showInBold(QTreeWidgetItem* item) {
    QFont bold = item->font(0);
    bold.setBold(true);
    for (int column = 0; column < item->columnCount(); ++column) item->setFont(column, bold);
}

struct FaultWords {
    QString reason;
    QString advice;
};

FaultWords wordsFor(ImportFault fault) {
    const QString saveAs = QStringLiteral("请另存为 .xlsx 或 .csv 后再导入");
    switch (fault) {
        case ImportFault::None:
            break;
        case ImportFault::Missing:
            return {QStringLiteral("文件不存在"), QStringLiteral("请确认文件仍在原处后再导入")};
        case ImportFault::NotAFile:
            return {QStringLiteral("不是普通文件（文件夹、管道或设备）"),
                    QStringLiteral("请拖入保存好的 .xlsx、.csv 或 .txt 文件")};
        case ImportFault::Unopenable:
            return {QStringLiteral("文件无法打开"), QStringLiteral("请确认有权限读取该文件")};
        case ImportFault::TooLarge:
            return {QStringLiteral("文件过大"), QStringLiteral("请分成几个较小的文件后再导入")};
        case ImportFault::Unsupported:
            return {QStringLiteral("文件格式无法识别"), saveAs};
        case ImportFault::NoSheet:
            return {QStringLiteral("工作簿中没有工作表"), saveAs};
        case ImportFault::Damaged:
            return {QStringLiteral("文件已损坏"), saveAs};
        case ImportFault::OutOfMemory:
            return {QStringLiteral("内存不足"), QStringLiteral("请分成几个较小的文件后再导入")};
        case ImportFault::Stalled:
            return {QStringLiteral("读取超时（10 秒没有进展）"),
                    QStringLiteral("请将文件复制到本机后再导入")};
        case ImportFault::NoWaybill:
            return {QStringLiteral("文件中没有运单号"),
                    QStringLiteral("请确认文件中有运单号一列后再导入")};
        case ImportFault::CutAtZero:
            return {QStringLiteral("文件中有零字节，其后的内容未导入"),
                    QStringLiteral("请检查文件，将其余运单号另行导入")};
    }
    return {};
}

// One file's entry of the box: its path, the reason, what to do.
QString unreadFileText(const QString& path, ImportFault fault) {
    const FaultWords words = wordsFor(fault);
    const QString head =
        path.isEmpty() ? QStringLiteral("无法导入运单号")
                       : QStringLiteral("无法读取文件：%1").arg(QDir::toNativeSeparators(path));
    return head + u'\n' + words.reason + u'\n' + words.advice;
}

// Runs a batch run or a pass whose stop request is also set, and whose
// pauses between rows end, once the window's worker host asks it to stop.
void runStoppable(RowRunSettings settings, std::stop_token stop,
                  const std::function<void(const RowRunSettings&)>& run) {
    std::stop_callback stopRun(stop, [flag = settings.stopRequest] { flag->store(true); });
    settings.sleep = [stop](std::chrono::milliseconds pause) { waitUnlessStopped(stop, pause); };
    run(settings);
}

}  // namespace

int MainWindow::selectedBatchRow() const {
    const QModelIndexList rows = batchList_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString MainWindow::batchCell(int row, int column) const {
    return fromGbk(batchModel_->cellText(row, column));
}

void MainWindow::connectBatchHandlers() {
    connect(importButton_, &QPushButton::clicked, this, &MainWindow::openImportWindow);
    connect(batchRunButton_, &QPushButton::clicked, this, &MainWindow::startBatchRun);
    connect(clearButton_, &QPushButton::clicked, this, &MainWindow::clearBatchList);
    connect(trackingButton_, &QPushButton::clicked, this, &MainWindow::startTrackingPass);
}

void MainWindow::registerDropTarget() {
    dropTarget_ = new FileDropTarget(this);
    dropTarget_->registerOn(batchList_->viewport());
    connect(dropTarget_, &FileDropTarget::filesDropped, this, &MainWindow::importDroppedFiles);
    importWatch_ = new QTimer(this);
    importWatch_->setInterval(kImportWatchPeriodMs);
    connect(importWatch_, &QTimer::timeout, this, &MainWindow::giveUpStalledImports);
}

struct MainWindow::PendingImport {
    ImportOutcome read;  // written by the worker alone
    ImportOutcome outcome;
    bool ready = false;
    QString path;  // of a dropped file, for the error box
    int group = 0;
    std::shared_ptr<ImportProgress> progress = std::make_shared<ImportProgress>();
};

// A box holding many lines takes a while to free, so the closed window is
// deleted on a later turn of the event loop.
void MainWindow::openImportWindow() {
    setStatusPanes(statusBar_, workPanes(WorkState::AwaitingImport));
    auto* window = new ImportWindow(this, *context_.presenter);
    if (context_.shadow) context_.shadow->attachShadow(window, Qt::black, kImportShadowSize);
    window->exec();
    const QString typed = window->handedBack();
    window->deleteLater();
    if (!typed.isEmpty()) importBoxText(typed);
}

void MainWindow::importBoxText(const QString& boxText) {
    prepareImport({}, ++importGroups_, [boxText](ImportProgress&) {
        return ImportOutcome{boxTextRows(toGbk(boxText)), ImportFault::None};
    });
}

// Text from another program may end its lines with CR LF or CR, or hold
// the line and paragraph separators and no-break spaces; the import
// window's box would make them LF and blanks.
void MainWindow::importPastedText(const QString& pasted) {
    prepareImport({}, ++importGroups_, [pasted](ImportProgress&) {
        QString text = pasted;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (QChar& c : text) {
            if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = u'\n';
            else if (c == QChar::Nbsp)
                c = u' ';
        }
        return ImportOutcome{boxTextRows(toGbk(text)), ImportFault::None};
    });
}

void MainWindow::importDroppedFile(const QString& path) { importDroppedFiles({path}); }

void MainWindow::importDroppedFiles(const QStringList& paths) {
    const int group = ++importGroups_;
    for (const QString& path : paths)
        prepareImport(path, group,
                      [file = QFile::encodeName(path).toStdString(), read = context_.readFile](
                          ImportProgress& progress) { return read(file, progress); });
}

// The worker holds the pending import, not the queue: a worker given up
// on still has somewhere to write when its read returns at last.
void MainWindow::prepareImport(const QString& path, int group,
                               std::function<ImportOutcome(ImportProgress&)> readRows) {
    auto pending = std::make_shared<PendingImport>();
    pending->path = path;
    pending->group = group;
    pendingImports_.push_back(pending);
    importWatch_->start();
    workers_.start(
        [pending, readRows = std::move(readRows)](std::stop_token) {
            pending->read = guardedImport([&] { return readRows(*pending->progress); });
            pending->progress->finish();
        },
        [this, pending] {
            if (pending->ready) return;  // given up on meanwhile
            pending->outcome = std::move(pending->read);
            pending->ready = true;
            appendReadyImports();
        });
}

void MainWindow::giveUpStalledImports() {
    bool gaveUp = false;
    for (const auto& pending : pendingImports_)
        if (!pending->ready && pending->progress->stalled(context_.importStall)) {
            pending->outcome = {{}, ImportFault::Stalled};
            pending->ready = true;
            gaveUp = true;
        }
    if (gaveUp) appendReadyImports();
}

void MainWindow::appendReadyImports() {
    while (!pendingImports_.empty() && pendingImports_.front()->ready) {
        const std::shared_ptr<PendingImport> next = pendingImports_.front();
        pendingImports_.pop_front();
        if (next->group != unreadGroup_) tellUnreadFiles();
        unreadGroup_ = next->group;
        if (next->outcome.fault != ImportFault::None)
            unreadFiles_.emplace_back(next->path, next->outcome.fault);
        appendBatchPieces(std::move(next->outcome.rows));
    }
    if (pendingImports_.empty() || pendingImports_.front()->group != unreadGroup_)
        tellUnreadFiles();
    if (pendingImports_.empty()) importWatch_->stop();
}

void MainWindow::tellUnreadFiles() {
    if (unreadFiles_.empty()) return;
    QStringList entries;
    for (const auto& [path, fault] : unreadFiles_) entries << unreadFileText(path, fault);
    unreadFiles_.clear();
    context_.presenter->showMessage(toGbk(entries.join(QStringLiteral("\n\n"))),
                                    toGbk(QStringLiteral("导入运单")), MessageIcon::Error);
}

// The rows are appended at once and the list scrolled once, to the last
// new row: the same list as scrolling to each row in turn. No rows (an
// empty text) change nothing at all.
void MainWindow::appendBatchPieces(std::vector<std::string> pieces) {
    if (pieces.empty()) return;
    batchModel_->appendRows(std::move(pieces));
    batchList_->scrollTo(batchModel_->index(batchModel_->rowCount() - 1, 0));
    setStatusPanes(statusBar_, importedPanes(static_cast<std::size_t>(batchModel_->rowCount())));
}

// batchRows and currentResult's steps are emptied on a worker that waits
// for the query lock; the window's own copies are emptied here.
void MainWindow::clearBatchList() {
    if (batchRunning_ || trackingPassRunning_) return;
    workers_.start(
        [runsSeen = batchRunsStarted()](std::stop_token) { releaseBatchRecords(runsSeen); });
    copies_.batchRecords.clear();
    copies_.lastResult.times.clear();
    copies_.lastResult.contexts.clear();
    setStatusPanes(statusBar_, clearedPanes());
    pendingImports_.clear();
    unreadFiles_.clear();
    importWatch_->stop();
    batchModel_->clearRows();
}

void MainWindow::startBatchRun() {
    if (batchRunning_) return;
    batchRunning_ = true;
    enableRunButtons();
    setStatusPanes(statusBar_, workPanes(WorkState::Started));
    std::vector<BatchRunRow> rows = batchModel_->runRows();
    // Rows the run passes over keep the record of the run that filled them.
    copies_.batchRecords.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].company.empty()) copies_.batchRecords[i] = BatchRow{};
    batchStop_ = std::make_shared<std::atomic<bool>>(false);
    auto listener = std::make_shared<WindowRunListener>(
        handOff_, WindowRunListener::Handlers{
                      [this](std::size_t row) { setStatusPanes(statusBar_, positionPanes(row)); },
                      [this](const RowReport& report) { showBatchRow(report); },
                      [this](const StatusPaneValues& panes) { finishBatchRun(panes); }});
    workers_.start([rows = std::move(rows),
                    settings = RowRunSettings{context_.hosts, context_.rowPause, batchStop_},
                    listener](std::stop_token stop) {
        runStoppable(settings, stop,
                     [&](const RowRunSettings& own) { runBatch(rows, own, *listener); });
    });
}

void MainWindow::showBatchRow(const RowReport& report) {
    const int row = static_cast<int>(report.row) - 1;
    batchModel_->setCells(row, report.cells);
    if (report.ok && report.row <= copies_.batchRecords.size())
        copies_.batchRecords[report.row - 1] = report.record;
    copies_.lastResult = report.result;
    setStatusPanes(statusBar_, report.panes);
    batchList_->scrollTo(batchModel_->index(row, 0));
}

void MainWindow::finishBatchRun(const StatusPaneValues& panes) {
    setStatusPanes(statusBar_, panes);
    batchRunning_ = false;
    enableRunButtons();
    if (autoTracking_) autoTracking_->runEnded();
}

// The pass works on the numbers the watch list shows now. A reload of the
// list while it runs may move, drop or add rows, so each result goes to the
// row that holds its number when the result arrives (numbers are unique in
// the list), and each history is stored under the number queried.
void MainWindow::startTrackingPass() { beginTrackingPass(false); }

void MainWindow::beginTrackingPass(bool timed) {
    if (trackingPassRunning_) return;
    trackingPassRunning_ = true;
    passTimed_ = timed;
    changedParcels_.clear();
    enableRunButtons();
    setStatusPanes(statusBar_, workPanes(WorkState::Started));
    std::vector<std::string> waybills;
    for (int i = 0; i < watchList_->topLevelItemCount(); ++i)
        waybills.push_back(toGbk(watchList_->topLevelItem(i)->text(kWatchWaybillColumn)));
    unstored_ = {};
    passStop_ = std::make_shared<std::atomic<bool>>(false);
    auto listener = std::make_shared<WindowRunListener>(
        handOff_, WindowRunListener::Handlers{
                      [this](std::size_t row) { setStatusPanes(statusBar_, positionPanes(row)); },
                      [this](const RowReport& report) { showTrackedRow(report); },
                      [this](const StatusPaneValues& panes) { finishTrackingPass(panes); }});
    workers_.start([waybills = std::move(waybills),
                    settings = RowRunSettings{context_.hosts, context_.rowPause, passStop_},
                    listener](std::stop_token stop) {
        runStoppable(settings, stop,
                     [&](const RowRunSettings& own) { runTrackingPass(waybills, own, *listener); });
    });
}

void MainWindow::showTrackedRow(const RowReport& report) {
    if (!report.storeFailure.empty()) {
        ++unstored_.rows;
        const QString reason = fromGbk(report.storeFailure);
        if (!unstored_.reasons.contains(reason)) unstored_.reasons << reason;
    }
    const QString waybill = fromGbk(report.waybill);
    for (int i = 0; i < watchList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = watchList_->topLevelItem(i);
        if (item->text(kWatchWaybillColumn) != waybill) continue;
        const auto& latest = report.cells[kWatchLatestStepColumn];
        const bool moved = latest && item->text(kWatchLatestStepColumn) != fromGbk(*latest);
        for (std::size_t column = 0; column < report.cells.size(); ++column)
            if (report.cells[column])
                item->setText(static_cast<int>(column), fromGbk(*report.cells[column]));
        if (latest) {
            item->setText(
                kWatchPickupColumn,
                fromGbk(pickupColumnText(readHistoryPickupInfo(report.record.historyText))));
            fitPickupColumn(watchList_);
        }
        if (moved) {
            showInBold(item);
            noteChangedParcel(*item);
        }
        watchList_->scrollToItem(item);
        break;
    }
    copies_.lastResult = report.result;
    setStatusPanes(statusBar_, report.panes);
}

// New steps that could not be stored were not shown either; the user hears
// of them once, when the pass is over.
void MainWindow::finishTrackingPass(const StatusPaneValues& panes) {
    setStatusPanes(statusBar_, panes);
    trackingPassRunning_ = false;
    enableRunButtons();
    tellOfChangedParcels();
    if (unstored_.rows == 0) return;
    const QString text = QStringLiteral(
                             "有 %1 个单号的新物流信息未能保存到 follow.db：%2。"
                             "列表中仍是已保存的状态，请稍后再追踪一次。")
                             .arg(unstored_.rows)
                             .arg(unstored_.reasons.join(QStringLiteral("；")));
    unstored_ = {};
    context_.presenter->showMessage(toGbk(text), gbk("一键追踪"), MessageIcon::Warning);
}

void MainWindow::enableRunButtons() {
    batchRunButton_->setEnabled(!batchRunning_);
    trackingButton_->setEnabled(!trackingPassRunning_);
    clearButton_->setEnabled(!batchRunning_ && !trackingPassRunning_);
}

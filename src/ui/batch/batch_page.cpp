/*
 * Builds the 批量查询 page at fixed positions and hands every action to the BatchController. Buttons,
 * dropped files and the list's menu commands call the controller. Its signals enable buttons,
 * scroll the list and show messages. The list shows the controller's shownRows, whose order and 筛选
 * may differ from the stored rows. So rows are mapped from view to source for details and from
 * source to view for scrolling.
 */
#include "ui/batch/batch_page.h"

#include <QApplication>
#include <QClipboard>

#include "tracking/page_messages.h"
#include "ui/batch/batch_list_view.h"
#include "ui/batch/import_window.h"
#include "ui/desktop/file_drop_target.h"
#include "ui/desktop/keyboard_navigation.h"
#include "ui/desktop/window_shadow.h"
#include "ui/lists/double_click.h"
#include "ui/lists/filter_bar.h"
#include "ui/lists/list_commands.h"
#include "ui/widgets/form_parts.h"

namespace {

// Passed to attachShadow for the import window only.
constexpr int kImportShadowSize = 5;

}  // namespace

BatchPage::BatchPage(BatchController& batch, MessagePresenter& presenter, WindowShadow* shadow,
                     QWidget* parent)
    : QWidget(parent), batch_(batch), presenter_(presenter), shadow_(shadow) {
    setColours(this, Qt::white);
    importButton_ = makeActionButton(this, QStringLiteral("超级按钮_导入"), QStringLiteral("导 入"),
                                     {690, 6, 96, 32});
    runButton_ = makeActionButton(this, QStringLiteral("超级按钮_批量查询"),
                                  QStringLiteral("查 询"), {795, 6, 96, 32});
    clearButton_ = makeActionButton(this, QStringLiteral("超级按钮_清空"), QStringLiteral("清 空"),
                                    {899, 6, 96, 32});
    // The filter box reads the shown rows, and each choice goes to the controller, which changes
    // what shownRows holds.
    filterBox_ = makeFilterBar(this, batch_.shownRows(),
                               [this](ParcelFilter filter) { batch_.setFilter(filter); });
    list_ = makeBatchList(this, &batch_.shownRows());
    list_->setGeometry(0, 46, 1000, 487);
    list_->setAccessibleName(QStringLiteral("批量查询列表"));

    connect(importButton_, &QPushButton::clicked, this, &BatchPage::openImportWindow);
    // While a run is going, runningChanged keeps 查 询 disabled, so a second run cannot be started
    // from the button.
    connect(runButton_, &QPushButton::clicked, &batch_, &BatchController::start);
    connect(clearButton_, &QPushButton::clicked, &batch_, &BatchController::clear);
    connect(&batch_, &BatchController::runningChanged, this,
            [this](bool running) { runButton_->setEnabled(!running); });
    connect(&batch_, &BatchController::clearableChanged, clearButton_, &QWidget::setEnabled);
    // The list scrolls once to the last new row, and to each row a run
    // reports.
    connect(&batch_, &BatchController::rowsAppended, this,
            [this](int lastRow) { scrollToRow(lastRow); });
    // A report counts its row from 1 while scrollToRow counts from 0; report row 1 scrolls to row
    // 0.
    connect(&batch_, &BatchController::rowDone, this,
            [this](const RowReport& report) { scrollToRow(static_cast<int>(report.row) - 1); });
    connect(&batch_, &BatchController::filesUnread, this,
            [this](const QList<UnreadFile>& files) { presenter_.show(unreadFilesMessage(files)); });

    auto* drops = new FileDropTarget(this);
    // Registered on the viewport, the widget of an item view that receives drag and drop events.
    drops->registerOn(list_->viewport());
    connect(drops, &FileDropTarget::filesDropped, &batch_, &BatchController::importFiles);
    // The commands act on the 单号 column; the callbacks give paste-import, whether a stop is
    // possible, stop, an entry left null, and the statistics of the shown rows.
    attachListCommands(list_, columnIndex(BatchColumn::Waybill), presenter_,
                       {[this] { batch_.importPastedText(QApplication::clipboard()->text()); },
                        [this] { return batch_.stoppable(); }, [this] { batch_.stop(); }, nullptr,
                        [this] {
                            emit statisticsAsked(
                                QStringLiteral("批量查询"),
                                shownStatistics(batch_.shownRows(), batch_.model()));
                        }});
    onDoubleClick(list_, [this] { showSelectedDetail(); });
    onEnterKey(list_, [this] {
        // The current row is selected first because showSelectedDetail reads the selection, which
        // keyboard movement alone may leave empty.
        selectCurrentRow(list_);
        showSelectedDetail();
    });
}

// A box holding many lines takes a while to free, so the closed window is
// deleted on a later turn of the event loop.
void BatchPage::openImportWindow() {
    batch_.awaitImport();
    auto* dialog = new ImportWindow(window(), presenter_);
    if (shadow_) shadow_->attachShadow(dialog, Qt::black, kImportShadowSize);
    // exec blocks in a local event loop until the window accepts or rejects.
    dialog->exec();
    // Read before deleteLater releases the window; an empty text means the window closed without
    // importing.
    const QString typed = dialog->handedBack();
    dialog->deleteLater();
    if (!typed.isEmpty()) batch_.importText(typed);
}

// The records are the ones the run handed over, so this never waits for a
// query.
void BatchPage::showSelectedDetail() {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    // The row shown may stand anywhere in the list's own order.
    const int row = batch_.shownRows().sourceRow(selected.first().row());
    // A negative source row maps to no stored row, so nothing is shown.
    if (row < 0) return;
    if (std::optional<ParcelDetail> detail = batch_.detail(row)) emit detailAsked(*detail);
}

// A row the 筛选 hides is not scrolled to.
void BatchPage::scrollToRow(int row) {
    const int shown = batch_.shownRows().shownRow(row);
    // shownRow is negative for a row the 筛选 hides.
    if (shown >= 0) list_->scrollTo(batch_.shownRows().index(shown, 0));
}

QList<QWidget*> BatchPage::tabOrder() const {
    return {importButton_, runButton_, clearButton_, list_, filterBox_};
}

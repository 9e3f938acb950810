// The double clicks on the batch and watch lists that open the detail window.
//
// These handlers read only the window thread's copies (copies_): the batch
// records and the steps the last query left were handed over under the query
// lock when they came in. So a detail request never takes the lock and never
// waits for a running query, batch run or tracking pass.
#include <QEvent>
#include <QMouseEvent>
#include <functional>
#include <string>

#include "core/history_text.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "ui/detail_window.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"

namespace {

// Calls the handler for every left double click in a list's viewport, also
// one on no row, before the list itself sees it.
class DoubleClickFilter : public QObject {
  public:
    DoubleClickFilter(QWidget* viewport, std::function<void()> handler)
        : QObject(viewport), handler_(std::move(handler)) {
        viewport->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            handler_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> handler_;
};

// The steps shown become those of a history text, none when it does not
// parse; the company stays.
void loadHistorySteps(const std::string& history, TrackResult& result) {
    TrackResult steps = readHistorySteps(history);
    result.times = std::move(steps.times);
    result.contexts = std::move(steps.contexts);
}

QString summaryLine(const QString& waybill, const QString& company) {
    return QStringLiteral("运单号：") + waybill + QStringLiteral(" / 快递公司：") + company;
}

}  // namespace

void MainWindow::connectDetailHandlers() {
    new DoubleClickFilter(batchList_->viewport(), [this] { showBatchDetail(); });
    new DoubleClickFilter(watchList_->viewport(), [this] { showWatchDetail(); });
}

// A row the last run passed over has a blank record, and a row without any
// record is read as one: the steps shown stay what they were and the
// summary is empty.
void MainWindow::showBatchDetail() {
    const int r = selectedBatchRow();
    if (r < 0 || batchCell(r, 2).isEmpty()) return;
    detailSummary_.clear();
    const std::vector<BatchRow>& records = copies_.batchRecords;
    const BatchRow record =
        r < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(r)] : BatchRow{};
    if (!record.historyText.empty()) {
        detailSummary_ = summaryLine(fromGbk(record.waybillNumber), fromGbk(record.companyName));
        loadHistorySteps(record.historyText, copies_.lastResult);
    }
    openDetailWindow();
}

void MainWindow::showWatchDetail() {
    const QTreeWidgetItem* row = watchList_->currentItem();
    if (!row || !row->isSelected()) {
        context_.presenter->showMessage(gbk("请双击需要查看的单号！"), gbk("获取关注信息"),
                                        MessageIcon::Question);
        return;
    }
    const QString waybill = row->text(3);
    const std::string history = readStoredHistory(toGbk(waybill));
    if (history.empty()) return;
    detailSummary_ = summaryLine(waybill, row->text(2));
    loadHistorySteps(history, copies_.lastResult);
    openDetailWindow();
}

void MainWindow::openDetailWindow() {
    if (!detailWindow_) {
        detailWindow_ = new DetailWindow(copies_.lastResult, detailSummary_,
                                         context_.detailTimeline, context_.shadow, this);
        detailWindow_->show();
        detailWindow_->activateWindow();
        return;
    }
    if (detailWindow_->isVisible()) {
        detailWindow_->refreshDetail();
        return;
    }
    detailWindow_->show();
    detailWindow_->activateWindow();
}

// The double clicks on the batch and watch lists that open the detail window.
//
// These handlers read only the window thread's copies (copies_) of the batch
// records, handed over under the query lock when they came in, and the
// watch store. So a detail request never takes the lock and never waits for
// a running query, batch run or tracking pass. The steps go to the detail
// window, which keeps them until the next request.
#include <QEvent>
#include <QMouseEvent>
#include <functional>
#include <string>

#include "core/history_text.h"
#include "core/pickup_info.h"
#include "core/pickup_text.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "ui/common/gbk_qstring.h"
#include "ui/query/detail_window.h"
#include "ui/shell/main_window.h"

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

QString summaryLine(const TrackResult& steps, const QString& waybill, const QString& company,
                    const QString& name = {}) {
    QString line = QStringLiteral("运单号：") + waybill + QStringLiteral(" / 快递公司：") + company;
    if (!name.isEmpty()) line += QStringLiteral(" / 备注：") + name;
    return line + fromGbk(pickupSummarySuffix(readParcelPickupInfo(steps)));
}

}  // namespace

void MainWindow::connectDetailHandlers() {
    new DoubleClickFilter(batchList_->viewport(), [this] { showBatchDetail(); });
    new DoubleClickFilter(watchList_->viewport(), [this] { showWatchDetail(); });
}

// A row with a company has the record of the run that filled it; a row
// without a record shows nothing rather than another parcel's steps.
void MainWindow::showBatchDetail() {
    const int r = selectedBatchRow();
    if (r < 0 || batchCell(r, 2).isEmpty()) return;
    const std::vector<BatchRow>& records = copies_.batchRecords;
    if (r >= static_cast<int>(records.size())) return;
    const BatchRow& record = records[static_cast<std::size_t>(r)];
    if (record.historyText.empty()) return;
    TrackResult steps = readHistorySteps(record.historyText);
    const QString summary =
        summaryLine(steps, fromGbk(record.waybillNumber), fromGbk(record.companyName));
    openDetailWindow(std::move(steps), summary);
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
    TrackResult steps = readHistorySteps(history);
    const QString summary = summaryLine(steps, waybill, row->text(2), row->text(5));
    openDetailWindow(std::move(steps), summary);
}

void MainWindow::openDetailWindow(TrackResult steps, const QString& summary) {
    if (!detailWindow_) {
        detailWindow_ = new DetailWindow(context_.detailTimeline, context_.shadow, this);
        detailWindow_->setDetail(std::move(steps), summary);
        detailWindow_->show();
        detailWindow_->activateWindow();
        return;
    }
    detailWindow_->setDetail(std::move(steps), summary);
    if (detailWindow_->isVisible()) {
        detailWindow_->refreshDetail();
        return;
    }
    detailWindow_->show();
    detailWindow_->activateWindow();
}

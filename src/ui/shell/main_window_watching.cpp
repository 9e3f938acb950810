// The watch list watches: 自动追踪 starts the same pass as 一 键 追 踪 on a
// schedule, every pass tells of the parcels it moved (desktop notices), the
// tray icon stands for the window, and followed parcels get names (备注).
// Everything here runs on the window thread and only hands work over.
#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QMenu>
#include <QTreeWidgetItem>

#include "core/pickup_text.h"
#include "store/parcel_names.h"
#include "text/charset.h"
#include "ui/common/gbk_qstring.h"
#include "ui/desktop/parcel_notifier.h"
#include "ui/desktop/tray_icon.h"
#include "ui/shell/main_window.h"
#include "ui/watch/auto_tracking.h"

namespace {

// These are the same columns that showWatchDetail reads: company in 2, waybill in 3 and name in 5.
constexpr int kWatchCompanyColumn = 2;
constexpr int kWatchWaybillColumn = 3;
constexpr int kWatchLatestStepColumn = 4;
constexpr int kWatchNameColumn = 5;
// Notices of one pass, then one that counts the rest.
constexpr std::size_t kNoticesPerPass = 3;
// Names are trimmed and then cut to this many characters, so a 35-character entry keeps its first
// 30.
constexpr int kLongestName = 30;

// For example, company "A", waybill "123" and name "home" give "A 123（home）". With no company the
// title is just "123", and with no name the part in brackets is dropped.
QString noticeTitle(const QString& company, const QString& waybill, const QString& name) {
    QString title = company.isEmpty() ? waybill : company + QLatin1Char(' ') + waybill;
    if (!name.isEmpty()) title += QStringLiteral("（%1）").arg(name);
    return title;
}

}  // namespace

void MainWindow::setUpWatching() {
    // AutoTracking gets a check that is true while a batch run or a tracking pass is going, a
    // callback that starts a timed pass, and the clock.
    autoTracking_ = new AutoTracking(std::make_unique<TrackingSettings>(context_.settingsFile),
                                     {[this] { return batchRunning_ || trackingPassRunning_; },
                                      [this] { startTimedTrackingPass(); }, context_.clock},
                                     this);
    connect(autoTracking_, &AutoTracking::changed, this, &MainWindow::showWatchingState);
    if (context_.notifier)
        connect(context_.notifier, &ParcelNotifier::activated, this,
                &MainWindow::showWatchedParcel);
    showWatchingState();
}

// Asking for the tray talks to the desktop's bus; the first frame does not
// wait for it.
void MainWindow::showTrayIcon() {
    // Without a system tray, tray_ is not created here. The notifier is still handed tray_ below,
    // and showWatchingState then stops after the button tooltip.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new TrayIcon({[this] {
                                  showNormal();
                                  raise();
                                  activateWindow();
                              },
                              [this] { startTrackingPass(); },
                              [this](QMenu& menu) { autoTracking_->addMenuItems(menu, false); },
                              [this] { endProgram(); }},
                             this);
        tray_->show();
    }
    if (context_.notifier) context_.notifier->setTrayIcon(tray_);
    showWatchingState();
}

// The true argument marks the pass as timed; tellOfChangedParcels later passes passTimed_ to
// notifies and passEnded.
void MainWindow::startTimedTrackingPass() { beginTrackingPass(true); }

// The row's texts are copied when noted, so the notices sent after the pass do not read the row
// again.
void MainWindow::noteChangedParcel(const QTreeWidgetItem& row) {
    changedParcels_.push_back({row.text(kWatchWaybillColumn), row.text(kWatchCompanyColumn),
                               row.text(kWatchNameColumn), row.text(kWatchLatestStepColumn)});
}

// Called when a pass has ended, stopped or not.
void MainWindow::tellOfChangedParcels() {
    // Changes count as unseen only while the window is inactive; five changed parcels add 5.
    if (!isActiveWindow()) unseenChanges_ += static_cast<int>(changedParcels_.size());
    if (autoTracking_) {
        if (context_.notifier && autoTracking_->notifies(passTimed_)) {
            // At most three notices name parcels. With 5 changed parcels, 3 are named and one more
            // notice reads 另有 2 件快递有新动态.
            const std::size_t shown = std::min(changedParcels_.size(), kNoticesPerPass);
            for (std::size_t i = 0; i < shown; ++i) {
                const ChangedParcel& parcel = changedParcels_[i];
                // The waybill is the notice's third argument, and showWatchedParcel receives it
                // when the notice is activated. The count notice passes an empty string instead.
                context_.notifier->notify(noticeTitle(parcel.company, parcel.waybill, parcel.name),
                                          fromGbk(pickupNoticeText(toGbk(parcel.latestStep))),
                                          parcel.waybill);
            }
            if (changedParcels_.size() > shown)
                context_.notifier->notify(
                    QStringLiteral("Morvane快递"),
                    QStringLiteral("另有 %1 件快递有新动态").arg(changedParcels_.size() - shown),
                    QString());
        }
        // This is reported whether or not any notice was shown.
        autoTracking_->passEnded(passTimed_);
    }
    // Cleared so the next pass starts with an empty list.
    changedParcels_.clear();
    showWatchingState();
}

void MainWindow::showWatchingState() {
    const QString lastPass = autoTracking_ ? autoTracking_->lastPassText() : QString();
    trackingButton_->setToolTip(lastPass);
    if (!tray_) return;
    QString tip = QStringLiteral("Morvane快递\n") + lastPass;
    // The unseen count appears in the tray tooltip only while it is above zero.
    if (unseenChanges_ > 0) tip += QStringLiteral("\n%1 件快递有新动态").arg(unseenChanges_);
    tray_->setToolTip(tip);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The count is reset once the window becomes active again, which matches the rule that only
    // changes made while it was inactive are added.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && unseenChanges_ > 0) {
        unseenChanges_ = 0;
        showWatchingState();
    }
}

// An empty waybill (the notice that counts the others) shows the list only.
void MainWindow::showWatchedParcel(const QString& waybill) {
    showNormal();
    raise();
    activateWindow();
    showWatchPage();
    // This is a linear search by waybill. With no match, for example an empty waybill or a row
    // that has since been removed, the watch page is left shown with no detail opened.
    for (int i = 0; i < watchList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = watchList_->topLevelItem(i);
        if (row->text(kWatchWaybillColumn) != waybill) continue;
        // The row is made current so that showWatchDetail reads it.
        watchList_->setCurrentItem(row);
        showWatchDetail();
        return;
    }
}

void MainWindow::nameSelectedParcel() {
    const QTreeWidgetItem* row = watchList_->currentItem();
    if (!row || !row->isSelected()) {
        context_.presenter->showMessage(gbk("请选中需要备注的运单号！"), gbk("备注"),
                                        MessageIcon::Warning);
        return;
    }
    const QString waybill = row->text(kWatchWaybillColumn);
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("备注"),
                              QStringLiteral("给 %1 起个名字（留空则删除备注）：").arg(waybill),
                              QLineEdit::Normal, row->text(kWatchNameColumn), &ok)
            .trimmed()
            .left(kLongestName);
    // Cancel returns here without saving. An accepted empty name still goes on to setParcelName,
    // which the prompt says removes the name.
    if (!ok) return;
    std::string reason;
    switch (setParcelName(toGbk(waybill), name.toStdString(), reason)) {
        case NameSaving::Saved:
            break;
        case NameSaving::Failed:
            context_.presenter->showMessage(gbk("备注未能保存：") + reason, gbk("备注"),
                                            MessageIcon::Error);
            return;
        case NameSaving::ForeignTable:
            context_.presenter->showMessage(gbk("备注无法保存：follow.db 中的 备注 表结构不同"),
                                            gbk("备注"), MessageIcon::Error);
            return;
    }
    // The list is reloaded only after a successful save, so the name column shows the new name;
    // both failure cases return before this.
    loadWatchList();
}

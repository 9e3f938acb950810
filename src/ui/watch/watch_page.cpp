#include "ui/watch/watch_page.h"

#include <QInputDialog>
#include <QMenu>

#include "core/history_text.h"
#include "core/pickup_info.h"
#include "text/charset.h"
#include "tracking/detail_summary.h"
#include "tracking/gbk_qstring.h"
#include "tracking/watch_messages.h"
#include "ui/desktop/keyboard_navigation.h"
#include "ui/lists/double_click.h"
#include "ui/lists/filter_bar.h"
#include "ui/lists/list_commands.h"
#include "ui/lists/pickup_copies.h"
#include "ui/watch/auto_tracking_menu.h"
#include "ui/watch/stall_reminder_menu.h"
#include "ui/watch/watch_list_view.h"
#include "ui/widgets/form_parts.h"

namespace {

constexpr int kLongestName = 30;

void present(MessagePresenter& presenter, const UserMessage& message) {
    presenter.showMessage(message.text, message.title, message.icon);
}

}  // namespace

WatchPage::WatchPage(WatchController& watch, MessagePresenter& presenter, QWidget* parent)
    : QWidget(parent), watch_(watch), presenter_(presenter) {
    setColours(this, Qt::white);
    trackingButton_ = makeActionButton(this, QStringLiteral("超级按钮_一键追踪"),
                                       QStringLiteral("一 键 追 踪"), {784, 6, 96, 32});
    unwatchButton_ = makeActionButton(this, QStringLiteral("超级按钮_不再关注"),
                                      QStringLiteral("不 再 关 注"), {895, 6, 96, 32});
    filterBox_ = makeFilterBar(this, watch_.shownRows(),
                               [this](ParcelFilter filter) { watch_.setFilter(filter); });
    list_ = makeWatchList(this, &watch_.shownRows());
    list_->setGeometry(0, 46, 1000, 487);
    list_->setAccessibleName(QStringLiteral("特别关注列表"));

    connect(trackingButton_, &QPushButton::clicked, &watch_, [this] { watch_.startPass(); });
    connect(unwatchButton_, &QPushButton::clicked, this, &WatchPage::unwatchSelected);
    // Built when first shown, perhaps while a pass runs.
    trackingButton_->setEnabled(!watch_.passRunning());
    connect(&watch_, &WatchController::passRunningChanged, this,
            [this](bool running) { trackingButton_->setEnabled(!running); });
    connect(&watch_, &WatchController::rowDone, this, [this](int row) {
        if (const int shown = watch_.shownRows().shownRow(row); shown >= 0)
            list_->scrollTo(watch_.shownRows().index(shown, 0));
    });
    const auto showLastPass = [this] {
        trackingButton_->setToolTip(watch_.schedule().lastPassText());
    };
    connect(&watch_.schedule(), &PassSchedule::changed, this, showLastPass);
    showLastPass();

    attachListCommands(
        list_, columnIndex(WatchColumn::Waybill), presenter_,
        {nullptr, [this] { return watch_.stoppable(); }, [this] { watch_.stopPass(); },
         [this](QMenu& menu) {
             const int row = selectedRow();
             // Read from the stored steps, as the row's 取件信息 was.
             addPickupCopies(menu, row < 0 ? PickupInfo{}
                                           : readHistoryPickupInfo(watch_.storedHistory(
                                                 watch_.model().rowAt(row).waybill)));
             menu.addAction(QStringLiteral("备注…"), [this] { nameSelected(); });
             addAutoTrackingItems(menu, watch_.schedule());
             addStallReminderItems(menu, watch_);
         },
         [this] {
             emit statisticsAsked(QStringLiteral("特别关注"),
                                  shownStatistics(watch_.shownRows(), watch_.model()));
         }});
    onDoubleClick(list_, [this] { showSelectedDetail(); });
    onEnterKey(list_, [this] {
        selectCurrentRow(list_);
        showSelectedDetail();
    });
}

void WatchPage::reload() {
    if (const std::optional<std::string> failure = watch_.reload(); failure && !failure->empty())
        present(presenter_, listUnreadMessage(*failure));
}

int WatchPage::selectedRow() const {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid() || !list_->selectionModel()->isRowSelected(current.row(), {})) return -1;
    return watch_.shownRows().sourceRow(current.row());
}

void WatchPage::unwatchSelected() {
    const int row = selectedRow();
    if (row < 0) {
        presenter_.showMessage(gbk("请选中需要取消关注的运单号！"), gbk("不再关注"),
                               MessageIcon::Warning);
        return;
    }
    if (const std::optional<UserMessage> message =
            removeWatchMessage(watch_.unwatch(watch_.model().rowAt(row).waybill)))
        present(presenter_, *message);
    reload();
}

void WatchPage::nameSelected() {
    const int row = selectedRow();
    if (row < 0) {
        presenter_.showMessage(gbk("请选中需要备注的运单号！"), gbk("备注"), MessageIcon::Warning);
        return;
    }
    const WatchListRow& parcel = watch_.model().rowAt(row);
    const std::string waybill = parcel.waybill;
    bool ok = false;
    const QString name =
        QInputDialog::getText(
            window(), QStringLiteral("备注"),
            QStringLiteral("给 %1 起个名字（留空则删除备注）：").arg(fromGbk(waybill)),
            QLineEdit::Normal, QString::fromStdString(parcel.name), &ok)
            .trimmed()
            .left(kLongestName);
    if (!ok) return;
    std::string reason;
    if (const std::optional<UserMessage> message =
            nameMessage(watch_.setName(waybill, name, reason), reason)) {
        present(presenter_, *message);
        return;
    }
    reload();
}

void WatchPage::showSelectedDetail() {
    const int row = selectedRow();
    if (row < 0) {
        presenter_.showMessage(gbk("请双击需要查看的单号！"), gbk("获取关注信息"),
                               MessageIcon::Question);
        return;
    }
    showDetailOf(row);
}

void WatchPage::showDetailOf(int row) {
    const WatchListRow& parcel = watch_.model().rowAt(row);
    const std::string history = watch_.storedHistory(parcel.waybill);
    if (history.empty()) return;
    const TrackResult steps = readHistorySteps(history);
    emit detailAsked(steps, detailSummary(steps, fromGbk(parcel.waybill), fromGbk(parcel.company),
                                          QString::fromStdString(parcel.name)));
}

void WatchPage::showParcel(const QString& waybill) {
    if (waybill.isEmpty()) return;
    const int row = watch_.model().rowOf(toGbk(waybill));
    if (row < 0) return;
    // A row the 筛选 hides is not selected; its detail is shown all the same.
    if (const int shown = watch_.shownRows().shownRow(row); shown >= 0)
        list_->setCurrentIndex(watch_.shownRows().index(shown, 0));
    showDetailOf(row);
}

QList<QWidget*> WatchPage::tabOrder() const {
    return {trackingButton_, unwatchButton_, list_, filterBox_};
}

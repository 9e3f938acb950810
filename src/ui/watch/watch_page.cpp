/*
 * Puts the watch list on the page with its buttons and filter and connects them to the
 * WatchController. Two row numberings are in use: the list shows rows through watch_.shownRows(),
 * which the filter narrows, while the controller and its model work in model rows. selectedRow
 * maps a shown row to a model row, and rowDone and showParcel map back with shownRow, getting -1
 * for a row the filter hides. Commands that change the store reload the list afterwards, and the
 * messages their results come to are shown through the presenter.
 */
#include "ui/watch/watch_page.h"

#include <QInputDialog>
#include <QMenu>

#include "tracking/gbk_qstring.h"
#include "tracking/page_messages.h"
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
    // The page uses fixed geometry: buttons at y 6, the list from y 46, 1000 by 487.
    list_->setGeometry(0, 46, 1000, 487);
    list_->setAccessibleName(QStringLiteral("特别关注列表"));

    connect(trackingButton_, &QPushButton::clicked, &watch_, [this] { watch_.startPass(); });
    connect(unwatchButton_, &QPushButton::clicked, this, &WatchPage::unwatchSelected);
    // Built when first shown, perhaps while a pass runs.
    trackingButton_->setEnabled(!watch_.passRunning());
    connect(&watch_, &WatchController::passRunningChanged, this,
            [this](bool running) { trackingButton_->setEnabled(!running); });
    // `row` is a model row; one the filter hides maps to -1 and is not scrolled to.
    connect(&watch_, &WatchController::rowDone, this, [this](int row) {
        if (const int shown = watch_.shownRows().shownRow(row); shown >= 0)
            list_->scrollTo(watch_.shownRows().index(shown, 0));
    });
    const auto showLastPass = [this] {
        trackingButton_->setToolTip(watch_.schedule().lastPassText());
    };
    connect(&watch_.schedule(), &PassSchedule::changed, this, showLastPass);
    // Called once now so the tooltip has text before the schedule first changes.
    showLastPass();

    attachListCommands(
        list_, columnIndex(WatchColumn::Waybill), presenter_,
        {nullptr, [this] { return watch_.stoppable(); }, [this] { watch_.stopPass(); },
         [this](QMenu& menu) {
             // With no selection the copies are still added, from an empty PickupInfo.
             const int row = selectedRow();
             // Read from the stored steps, as the row's 取件信息 was.
             addPickupCopies(menu, row < 0 ? PickupInfo{} : watch_.pickupOf(row));
             menu.addAction(QStringLiteral("备注…"), [this] { nameSelected(); });
             addAutoTrackingItems(menu, watch_.schedule());
             addStallReminderItems(menu, watch_);
         },
         [this] {
             // The figures cover only the rows the filter leaves shown.
             emit statisticsAsked(QStringLiteral("特别关注"),
                                  shownStatistics(watch_.shownRows(), watch_.model()));
         }});
    onDoubleClick(list_, [this] { showSelectedDetail(); });
    onEnterKey(list_, [this] {
        // Enter selects the current row first, since selectedRow ignores a current row that is not
        // selected.
        selectCurrentRow(list_);
        showSelectedDetail();
    });
}

void WatchPage::reload() {
    if (const std::optional<UserMessage> failure = watch_.reload()) presenter_.show(*failure);
}

int WatchPage::selectedRow() const {
    const QModelIndex current = list_->currentIndex();
    // A current index alone is not enough: its row must also be selected, else -1.
    if (!current.isValid() || !list_->selectionModel()->isRowSelected(current.row(), {})) return -1;
    return watch_.shownRows().sourceRow(current.row());
}

void WatchPage::unwatchSelected() {
    const int row = selectedRow();
    if (row < 0) {
        presenter_.show(unwatchUnselectedMessage());
        return;
    }
    // Any message from the unwatch result is shown, and the list is reloaded either way.
    if (const std::optional<UserMessage> message =
            removeWatchMessage(watch_.unwatch(fromGbk(watch_.model().rowAt(row).waybill))))
        presenter_.show(*message);
    reload();
}

void WatchPage::nameSelected() {
    const int row = selectedRow();
    if (row < 0) {
        presenter_.show(nameUnselectedMessage());
        return;
    }
    const WatchListRow& parcel = watch_.model().rowAt(row);
    const QString waybill = fromGbk(parcel.waybill);
    bool ok = false;
    // The dialog starts with the parcel's present name; cancelling changes nothing.
    const QString name =
        QInputDialog::getText(window(), QStringLiteral("备注"),
                              QStringLiteral("给 %1 起个名字（留空则删除备注）：").arg(waybill),
                              QLineEdit::Normal, QString::fromStdString(parcel.name), &ok);
    if (!ok) return;
    std::string reason;
    // When nameMessage returns a message it is shown and the list is not reloaded; otherwise
    // reload reads the new name back.
    if (const std::optional<UserMessage> message =
            nameMessage(watch_.setName(waybill, name, reason), reason)) {
        presenter_.show(*message);
        return;
    }
    reload();
}

void WatchPage::showSelectedDetail() {
    const int row = selectedRow();
    if (row < 0) {
        presenter_.show(detailUnselectedMessage());
        return;
    }
    showDetailOf(row);
}

void WatchPage::showDetailOf(int row) {
    if (std::optional<ParcelDetail> detail = watch_.detail(row)) emit detailAsked(*detail);
}

void WatchPage::showParcel(const QString& waybill) {
    if (waybill.isEmpty()) return;
    // The waybill is looked up in its GBK form; -1 means it is not listed and nothing happens.
    const int row = watch_.model().rowOf(toGbk(waybill));
    if (row < 0) return;
    // A row the 筛选 hides is not selected; its detail is shown all the same.
    if (const int shown = watch_.shownRows().shownRow(row); shown >= 0)
        list_->setCurrentIndex(watch_.shownRows().index(shown, 0));
    showDetailOf(row);
}

QList<QWidget*> WatchPage::tabOrder() const {
    // Tab moves from 一键追踪 to 不再关注, the list, then the filter.
    return {trackingButton_, unwatchButton_, list_, filterBox_};
}

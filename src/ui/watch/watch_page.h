// The 特别关注 page: the watch list with its 筛选, 一 键 追 踪 and 不 再 关 注,
// its context menu (copies, 统计…, 备注…, 自动追踪, 停滞提醒), and the boxes of what
// the store and a pass came to. It shows a WatchController and words its messages.
#pragma once

#include <QComboBox>
#include <QList>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

#include "tracking/list_statistics.h"
#include "tracking/message_presenter.h"
#include "tracking/watch_controller.h"

class WatchPage : public QWidget {
    Q_OBJECT
  public:
    WatchPage(WatchController& watch, MessagePresenter& presenter, QWidget* parent);

    // Reads the list anew; a read that fails is told and leaves it as it was.
    void reload();
    void unwatchSelected();
    // 备注… on the selected row.
    void nameSelected();
    void showSelectedDetail();
    // Selects the row of `waybill` and shows its detail; an empty or
    // unlisted number selects nothing.
    void showParcel(const QString& waybill);

    QList<QWidget*> tabOrder() const;

  signals:
    void detailAsked(const ParcelDetail& detail);
    // 统计… in the list's menu: the figures of the rows shown.
    // 统计…: the figures of the rows the list shows.
    void statisticsAsked(const QString& list, const ParcelStatistics& figures);

  private:
    // The selected row (from 0) of the watch list's own model; -1 when none
    // is.
    int selectedRow() const;
    // Shows the detail of the model's row `row` (from 0).
    void showDetailOf(int row);

    WatchController& watch_;
    MessagePresenter& presenter_;
    QPushButton* trackingButton_;  // 超级按钮_一键追踪
    QPushButton* unwatchButton_;   // 超级按钮_不再关注
    QTreeView* list_;              // 超级列表框_关注列表
    QComboBox* filterBox_;         // 筛选
};

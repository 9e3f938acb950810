// The 批量查询 page: the batch list with its 筛选, 导 入, 查 询 and 清 空,
// files dropped on the list, its context menu (with 统计…) and keys, and
// the boxes of imports that gave nothing. It shows a BatchController and
// words its messages.
#pragma once

#include <QComboBox>
#include <QList>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

#include "tracking/batch_controller.h"
#include "tracking/list_statistics.h"
#include "tracking/message_presenter.h"

class WindowShadow;

class BatchPage : public QWidget {
    Q_OBJECT
  public:
    // `shadow` may be null.
    BatchPage(BatchController& batch, MessagePresenter& presenter, WindowShadow* shadow,
              QWidget* parent);

    // Opens the import window; its numbers are imported when it closes.
    void openImportWindow();
    // Shows the selected row's steps; a row without a record shows nothing.
    void showSelectedDetail();

    // The page's controls in Tab order.
    QList<QWidget*> tabOrder() const;

  signals:
    void detailAsked(const ParcelDetail& detail);
    // 统计… in the list's menu: the figures of the rows shown.
    // 统计…: the figures of the rows the list shows.
    void statisticsAsked(const QString& list, const ParcelStatistics& figures);

  private:
    // Scrolls to the list's row `row` (from 0) where it is shown.
    void scrollToRow(int row);

    BatchController& batch_;
    MessagePresenter& presenter_;
    WindowShadow* shadow_;
    QPushButton* importButton_;  // 超级按钮_导入
    QPushButton* runButton_;     // 超级按钮_批量查询
    QPushButton* clearButton_;   // 超级按钮_清空
    QTreeView* list_;            // 超级列表框_批量查询
    QComboBox* filterBox_;       // 筛选
};

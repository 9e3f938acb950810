// The window 统计: what the rows a list shows did, for the seller who would
// rather look than read. Frameless with the program's look, like 运单详情,
// 1000x625 (no larger than the screen's free area), not modal, closed by
// Esc or ×. Its title strip names the list and its parcels (批量查询 · 300
// 件). Above, the table 按快递公司 (sortable, 复 制 puts it on the
// clipboard); below, one chart at a time: 状态, 快递公司, 运输耗时 and 停滞,
// the last two beside a table of their days, so every number drawn is in a
// table a screen reader reads. 保存图片… saves the chart shown as PNG or
// SVG. The main window makes it on the first 统计… and gives it the figures
// of each.
#pragma once

#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

#include "tracking/list_statistics.h"
#include "tracking/message_presenter.h"
#include "tracking/statistics_tables.h"

class ArrivalBacktestPane;
class WindowShadow;

class StatisticsWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 625;

    // `shadow` may be null.
    StatisticsWindow(MessagePresenter& presenter, WindowShadow* shadow, QWidget* owner);

    // Shows the figures of the rows `list` (批量查询, 特别关注) shows.
    void setFigures(const QString& list, const ParcelStatistics& figures);
    // Sets the figures and brings the window forward.
    void showFigures(const QString& list, const ParcelStatistics& figures);

    // Makes the window no larger than the available area and centres it
    // over the owner's rectangle when one is given.
    void fitInto(const QRect& available, const QRect& owner);

    // The chart on the tab shown.
    QChartView* shownChart() const;
    // 保存图片…: asks where, then saves the chart shown; a file that could
    // not be written is told.
    void saveShownChart();

  private:
    void buildForm();
    QWidget* buildStrip();
    QWidget* buildTable();
    void buildCharts();
    // Adds a tab showing a chart, with a table of its numbers beside it
    // when given.
    QChartView* addChartTab(const QString& tab, QTreeView* numbers);

    MessagePresenter& presenter_;
    CompanyFiguresModel companies_;
    DayFiguresModel transitDays_;
    DayFiguresModel stallDays_;
    QLabel* subtitle_ = nullptr;  // 批量查询 · 300 件
    QTreeView* table_ = nullptr;  // 按快递公司
    QTabWidget* charts_ = nullptr;
    QChartView* stateView_ = nullptr;
    QChartView* companyView_ = nullptr;
    QChartView* transitView_ = nullptr;
    QChartView* stallView_ = nullptr;
    QTreeView* transitTable_ = nullptr;        // 运输耗时分布
    QTreeView* stallTable_ = nullptr;          // 停滞分布
    ArrivalBacktestPane* arrivals_ = nullptr;  // 时效预测
};

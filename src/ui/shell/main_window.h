// The main window: frameless, 1000x625, a title area with five page icons,
// the pages they show and the status bar. It only hosts: each page shows a
// controller and words its messages; the window joins them, feeds the
// status bar from their signals, and owns the detail and 统计 windows and
// the tray.
#pragma once

#include <QStackedWidget>
#include <QWidget>
#include <optional>

#include "tracking/list_statistics.h"
#include "tracking/parcel_detail.h"
#include "tracking/tracking_controllers.h"
#include "ui/shell/lazy_pages.h"
#include "ui/shell/statistics_opener.h"
#include "ui/shell/window_context.h"

class BatchPage;
class ChannelPage;
class DetailWindow;
class QueryPage;
class TitleArea;
class TrayIcon;
class WatchPage;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 625;

    MainWindow(TrackingControllers& controllers, MainWindowContext context);

    // Shows page `entry` of the page table (the icons from left to right),
    // built on its first showing.
    void showPage(int entry);
    // Brings the window forward on the watch page with one parcel's detail
    // (what activating its notice does); an empty number shows the list.
    void showWatchedParcel(const QString& waybill);
    // Shows a parcel in the detail window, which keeps it from now on.
    void openDetailWindow(const ParcelDetail& detail);
    // Shows the figures of the rows `list` (批量查询, 特别关注) shows in 统计.
    void openStatistics(const QString& list, const ParcelStatistics& figures);
    void endProgram();

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildForm();
    void connectControllers();
    void startUp();
    void startAfterFirstFrame();
    LazyPages::Made makePage(int index);
    void openFollowDb();
    void showTrayIcon();
    void showWatchingState();

    TrackingControllers& controllers_;
    MainWindowContext context_;
    TitleArea* titleArea_ = nullptr;
    QStackedWidget* pages_ = nullptr;  // 高级选择夹1
    QWidget* statusBar_ = nullptr;     // 状态条1
    BatchPage* batchPage_ = nullptr;
    QueryPage* queryPage_ = nullptr;
    WatchPage* watchPage_ = nullptr;
    ChannelPage* channelPage_ = nullptr;
    DetailWindow* detailWindow_ = nullptr;  // 运单详情, made on the first request
    StatisticsOpener statistics_;
    TrayIcon* tray_ = nullptr;  // null where the desktop has no tray
    std::optional<LazyPages> lazyPages_;
    bool startedAfterFirstFrame_ = false;
    bool followDbOpened_ = false;
};

// The main window: frameless, 1000x625, a title area with five page icons,
// five pages (batch list, single query with its timeline, watch list, an
// empty page, channel choice) and the status bar.
//
// Threads: every handler runs on the window thread. The start-up fetch and
// each single query run on a worker thread that takes the query lock; the
// worker hands its outcome back through a UiHandOff and never touches a
// widget. The window thread never waits for the lock.
#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/import_file.h"
#include "batch/import_rules.h"
#include "batch/row_run.h"
#include "batch/status_values.h"
#include "core/message_presenter.h"
#include "core/pickup_info.h"
#include "core/query_records.h"
#include "core/service_hosts.h"
#include "store/watch_toggle.h"
#include "ui/common/worker_host.h"
#include "ui/query/result_copies.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/picture_button.h"

class AutoTracking;
class BatchListModel;
class DetailWindow;
class ParcelNotifier;
class TrayIcon;
class FileDropTarget;
class TimelineList;
class TitleArea;
class UiHandOff;
class WindowShadow;
struct RowReport;
struct SingleQueryOutcome;

// What main.cpp (or a test) hands the window: the services to ask, where
// follow.db lives, how the user is told, and the global display objects.
struct MainWindowContext {
    ServiceHosts hosts;
    std::string runDirectory;  // as the system names it (native bytes), not GBK
    MessagePresenter* presenter = nullptr;
    TimelineList* mainTimeline = nullptr;
    TimelineList* detailTimeline = nullptr;
    WindowShadow* shadow = nullptr;
    // Tells of parcels a pass moved; may be null (no notices).
    ParcelNotifier* notifier = nullptr;
    // The settings file (INI); empty for the user's own settings.
    QString settingsFile;
    // The wall clock 自动追踪 reads; empty: the system's.
    std::function<QDateTime()> clock;
    // Pause after each queried row of a batch run or tracking pass; the
    // program keeps the default, a soak benchmark runs without it.
    std::chrono::milliseconds rowPause = kRowPause;
    // Reads a dropped file on an import's worker; tests put one that stalls.
    std::function<ImportOutcome(const std::string&, ImportProgress&)> readFile = readImportFile;
    // An import whose file gives nothing for this long is given up.
    std::chrono::milliseconds importStall{10000};
};

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 625;

    explicit MainWindow(MainWindowContext context);
    ~MainWindow() override;

    void showPage(int page, int markerLeft, bool reloadWatchList);
    void selectChannel(ChannelId n);
    void runSingleQuery();
    void showWatchIndicator();
    void toggleWatch();
    void unwatchSelected();
    void loadWatchList();
    void showBatchDetail();
    void showWatchDetail();
    // Shows a history in the detail window, which keeps it from now on.
    void openDetailWindow(TrackResult steps, const QString& summary);
    void endProgram();

    // Returns true while a single query runs on its worker.
    bool queryRunning() const { return queryRunning_; }
    // Returns true once the start-up fetch of the site cookie came back.
    bool startUpDone() const { return startUpDone_; }

    // Returns the index (from 0) of the selected batch list row; -1 when none.
    int selectedBatchRow() const;
    // Returns the text of one batch list cell; empty outside the list.
    QString batchCell(int row, int column) const;

    // The batch tab and the tracking pass (main_window_batch.cpp).
    void openImportWindow();
    // Appends the rows of a text as the import window's box holds it.
    void importBoxText(const QString& boxText);
    // Appends the rows of text pasted from another program.
    void importPastedText(const QString& pasted);
    void importDroppedFile(const QString& path);
    // Imports files dropped together: what cannot be read of them is told
    // in one box once the last of them is in.
    void importDroppedFiles(const QStringList& paths);
    // Returns true while an import is being read and split off the window
    // thread; its rows are not in the list yet.
    bool importPending() const { return !pendingImports_.empty(); }
    void clearBatchList();
    void startBatchRun();
    void startTrackingPass();
    // Return true from a click on 查 询 / 一 键 追 踪 until that run's end
    // reached the window.
    bool batchRunning() const { return batchRunning_; }
    bool trackingPassRunning() const { return trackingPassRunning_; }
    // The context-menu commands of the two lists (main_window_lists.cpp).
    // A paste appends the clipboard's text as the import window would, in
    // turn with the imports still being read; a
    // stop ends the run after the row it is working on.
    void pasteIntoBatchList();
    void stopBatchRun();
    void stopTrackingPass();
    // Watching (main_window_watching.cpp): a pass started by 自动追踪, the
    // window brought forward on the watch page with one parcel's detail
    // (what activating its notice does), and 备注… on the selected row.
    void startTimedTrackingPass();
    void showWatchedParcel(const QString& waybill);
    void nameSelectedParcel();
    void showWatchPage();
    // The window's copies of what the queries left (see result_copies.h).
    const ResultCopies& resultCopies() const { return copies_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildForm();
    // Names, Tab order, keys and caption sizes (main_window_keys.cpp).
    void prepareForEveryUser();
    void buildBatchPage(QWidget* page);
    void buildSinglePage(QWidget* page);
    void buildWatchPage(QWidget* page);
    // 关于我们, which also holds the choice of query channel.
    void buildAboutPage(QWidget* page);
    void connectHandlers();
    void connectDetailHandlers();
    void connectBatchHandlers();
    void connectListCommands();
    // The pickup code and courier's phone of the watch list's selected row.
    PickupInfo selectedWatchPickup() const;
    void registerDropTarget();
    struct PendingImport;
    void prepareImport(const QString& path, int group,
                       std::function<ImportOutcome(ImportProgress&)> readRows);
    void appendReadyImports();
    void giveUpStalledImports();
    void tellUnreadFiles();
    void appendBatchPieces(std::vector<std::string> pieces);
    void showBatchRow(const RowReport& report);
    void showTrackedRow(const RowReport& report);
    void finishBatchRun(const StatusPaneValues& panes);
    void finishTrackingPass(const StatusPaneValues& panes);
    void enableRunButtons();
    void setUpWatching();
    void showTrayIcon();
    void beginTrackingPass(bool timed);
    void noteChangedParcel(const QTreeWidgetItem& row);
    void tellOfChangedParcels();
    void showWatchingState();
    void startUp();
    void startAfterFirstFrame();
    void showAboutPictures();
    void setUpMainWindow();
    void setUpMainTimeline();
    void finishSingleQuery(const SingleQueryOutcome& outcome, const QString& typedNumber);
    void setWatchIndicator(const WatchIndicator& indicator);
    std::uint32_t indicatorColour() const;

    MainWindowContext context_;
    std::shared_ptr<UiHandOff> handOff_;
    // Every worker the window starts; joined before the window goes.
    WorkerHost workers_;
    bool queryRunning_ = false;
    bool startedAfterFirstFrame_ = false;
    bool startUpDone_ = false;
    // The company the last single query left; what the watch toggle stores.
    std::string lastCompanyName_;
    ResultCopies copies_;
    DetailWindow* detailWindow_ = nullptr;  // 运单详情, made on the first request

    TitleArea* titleArea_ = nullptr;
    QStackedWidget* pages_ = nullptr;        // 高级选择夹1
    QWidget* statusBar_ = nullptr;           // 状态条1
    QTreeView* batchList_ = nullptr;         // 超级列表框_批量查询
    BatchListModel* batchModel_ = nullptr;   // its rows
    FileDropTarget* dropTarget_ = nullptr;   // 拖放对象1
    QPushButton* importButton_ = nullptr;    // 超级按钮_导入
    QPushButton* batchRunButton_ = nullptr;  // 超级按钮_批量查询
    QPushButton* clearButton_ = nullptr;     // 超级按钮_清空
    QPushButton* trackingButton_ = nullptr;  // 超级按钮_一键追踪
    bool batchRunning_ = false;
    bool trackingPassRunning_ = false;
    // The rows of the running pass whose new history was not stored, and
    // the database's reasons, each once.
    struct Unstored {
        int rows = 0;
        QStringList reasons;
    } unstored_;
    // The running pass was started by 自动追踪.
    bool passTimed_ = false;
    // The parcels whose latest step the running pass changed and stored.
    struct ChangedParcel {
        QString waybill, company, name, latestStep;
    };
    std::vector<ChangedParcel> changedParcels_;
    // Parcels that moved since the window was last active (tray tooltip).
    int unseenChanges_ = 0;
    AutoTracking* autoTracking_ = nullptr;
    TrayIcon* tray_ = nullptr;  // null where the desktop has no tray
    // Imports in the order they were asked for; the first ones that are
    // ready are appended.
    std::deque<std::shared_ptr<PendingImport>> pendingImports_;
    int importGroups_ = 0;  // imports asked for together share a group
    // The files of the group being appended that could not be read: path
    // and fault, told in one box when the group is in.
    std::vector<std::pair<QString, ImportFault>> unreadFiles_;
    int unreadGroup_ = -1;
    QTimer* importWatch_ = nullptr;  // gives up imports that stall
    // The stop requests of the runs going; each run gets a new one, also
    // set when the window goes.
    std::shared_ptr<std::atomic<bool>> batchStop_;
    std::shared_ptr<std::atomic<bool>> passStop_;
    QTreeWidget* watchList_ = nullptr;
    QLineEdit* waybillEdit_ = nullptr;          // 编辑框_运单号
    QPushButton* singleQueryButton_ = nullptr;  // 超级按钮_单个查询
    QLabel* summaryLabel_ = nullptr;            // 标签_单个查询_简要
    QWidget* carrier_ = nullptr;                // 图片框列表载体
    QLabel* timeTemplate_ = nullptr;            // 标签列表时间1
    QLabel* textTemplate_ = nullptr;            // 标签列表状态
    PictureBox* indicatorBox_ = nullptr;        // 图片框3
    PictureBox* indicatorLabel_ = nullptr;      // 标签_特别关注
    QPushButton* unwatchButton_ = nullptr;      // 超级按钮_不再关注
    PictureButton* channelButtons_[3] = {};     // 查询通道_1 .. 3
    PictureBox* channelLabels_[3] = {};         // 标签_通道1 .. 3
    QLabel* aboutParcel_ = nullptr;             // 图片框4
    QLabel* aboutRoute_ = nullptr;              // 图片框5
};

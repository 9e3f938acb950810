#include "ui/shell/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "tracking/watch_messages.h"
#include "ui/batch/batch_page.h"
#include "ui/desktop/parcel_notifier.h"
#include "ui/desktop/qt_translations.h"
#include "ui/desktop/tray_icon.h"
#include "ui/desktop/window_shadow.h"
#include "ui/query/channel_page.h"
#include "ui/query/detail_window.h"
#include "ui/query/query_page.h"
#include "ui/shell/page_table.h"
#include "ui/shell/title_area.h"
#include "ui/stats/statistics_window.h"
#include "ui/watch/auto_tracking_menu.h"
#include "ui/watch/watch_page.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/status_panes.h"
#include "ui/widgets/text_fit.h"

namespace {

constexpr int kShadowSize = 5;
// Milliseconds after which the work that waits for the first frame starts
// anyway (a window never shown, or not exposed).
constexpr int kFirstFrameAtLatest = 1000;

}  // namespace

MainWindow::MainWindow(TrackingControllers& controllers, MainWindowContext context)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      controllers_(controllers),
      context_(std::move(context)) {
    buildForm();
    connectControllers();
    startUp();
}

void MainWindow::buildForm() {
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(QStringLiteral("Morvane快递"));
    resize(kWidth, 651);
    setColours(this, QColor(243, 243, 243));
    titleArea_ = new TitleArea(this);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("高级选择夹1"));
    pages_->setGeometry(0, 70, 1000, 550);
    MessagePresenter& presenter = *context_.presenter;
    batchPage_ = new BatchPage(controllers_.batch, presenter, context_.shadow, pages_);
    queryPage_ = new QueryPage(controllers_.query, presenter, context_.mainTimeline, pages_);
    watchPage_ = new WatchPage(controllers_.watch, presenter, pages_);
    auto* updatePage = new QWidget(pages_);
    setColours(updatePage, Qt::white);
    channelPage_ = new ChannelPage(controllers_.query, pages_);
    for (QWidget* page :
         {static_cast<QWidget*>(batchPage_), static_cast<QWidget*>(queryPage_),
          static_cast<QWidget*>(watchPage_), updatePage, static_cast<QWidget*>(channelPage_)})
        pages_->addWidget(page);
    statusBar_ = makeStatusPanes(this);
    statusBar_->setGeometry(0, height() - 20, kWidth, 20);

    // The controls of whichever page is shown; Tab skips hidden ones.
    const QList<QWidget*> order = batchPage_->tabOrder() + queryPage_->tabOrder() +
                                  watchPage_->tabOrder() + channelPage_->tabOrder();
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    const PageIconKeys keys = pageIconKeys(*titleArea_);
    for (std::size_t i = 0; i < keys.icons.size(); ++i)
        connect(keys.icons[i], &PictureBox::leftPressed, this,
                [this, i] { showPage(static_cast<int>(i)); });
    attachPageKeys(this, pages_, keys);
    growLabelsToText(this);
}

void MainWindow::connectControllers() {
    connect(titleArea_->closeButton, &QAbstractButton::clicked, this, &MainWindow::endProgram);
    connect(titleArea_->minimiseButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(&controllers_.status, &WorkStatusBoard::changed, this,
            [this](const WorkStatus& status) { showWorkStatus(statusBar_, status); });
    WatchController& watch = controllers_.watch;
    // A click on a state's count shows that state's rows of the list shown.
    onPaneClicked(statusBar_, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, [this](int pane) {
        const std::optional<DeliveryState> state = countedStateOfPane(pane);
        QWidget* shown = pages_->currentWidget();
        if (state && shown == batchPage_) controllers_.batch.setFilter(filterOfState(*state));
        if (state && shown == watchPage_) controllers_.watch.setFilter(filterOfState(*state));
    });
    connect(batchPage_, &BatchPage::detailAsked, this, &MainWindow::openDetailWindow);
    connect(watchPage_, &WatchPage::detailAsked, this, &MainWindow::openDetailWindow);
    connect(batchPage_, &BatchPage::statisticsAsked, this, &MainWindow::openStatistics);
    connect(watchPage_, &WatchPage::statisticsAsked, this, &MainWindow::openStatistics);
    if (context_.notifier)
        connect(&controllers_.notices, &ParcelNotices::noticesDue, this,
                [notifier = context_.notifier](const std::vector<ParcelNotice>& notices) {
                    for (const ParcelNotice& notice : notices)
                        notifier->notify(notice.title, notice.text, notice.waybill);
                });
    connect(&watch.schedule(), &PassSchedule::changed, this, &MainWindow::showWatchingState);
    connect(&controllers_.notices, &ParcelNotices::unseenChanged, this,
            &MainWindow::showWatchingState);
    if (context_.notifier)
        connect(context_.notifier, &ParcelNotifier::activated, this,
                &MainWindow::showWatchedParcel);
}

// follow.db is a local file; opening it here keeps every watch operation
// on the window thread, and the list is ready at once. What the first frame
// does not need waits for it (startAfterFirstFrame).
void MainWindow::startUp() {
    if (context_.shadow) context_.shadow->attachShadow(this, Qt::black, kShadowSize);
    pages_->setCurrentIndex(0);
    setFixedSize(kWidth, kHeight);
    statusBar_->move(0, kHeight - statusBar_->height());
    QTimer::singleShot(kFirstFrameAtLatest, this, &MainWindow::startAfterFirstFrame);
    if (const std::optional<UserMessage> opened =
            controllers_.watch.openList(context_.watchList).message)
        context_.presenter->showMessage(opened->text, opened->title, opened->icon);
    watchPage_->reload();
    showWatchingState();
}

// The start-page fetch, the pictures of a hidden page, the tray icon and
// Qt's own texts (menus and dialogs not shown yet). Loading the network
// library alone costs more than building the window.
void MainWindow::startAfterFirstFrame() {
    if (startedAfterFirstFrame_) return;
    startedAfterFirstFrame_ = true;
    channelPage_->showPictures();
    showTrayIcon();
    loadQtTranslations();
    controllers_.query.fetchStartPage();
}

// The first paint is over when the event loop runs again: the frame has
// gone to the screen by then.
void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!startedAfterFirstFrame_) QTimer::singleShot(0, this, &MainWindow::startAfterFirstFrame);
}

// The watch list is read anew each time its page is shown.
void MainWindow::showPage(int entry) {
    const PageEntry& shown = kPageTable[entry];
    titleArea_->marker->move(shown.markerLeft, titleArea_->marker->y());
    pages_->setCurrentIndex(shown.page);
    if (entry == kWatchEntry) watchPage_->reload();
}

void MainWindow::showWatchedParcel(const QString& waybill) {
    showNormal();
    raise();
    activateWindow();
    showPage(kWatchEntry);
    watchPage_->showParcel(waybill);
}

void MainWindow::openDetailWindow(const ParcelDetail& detail) {
    if (!detailWindow_)
        detailWindow_ = new DetailWindow(context_.detailTimeline, context_.shadow, this);
    detailWindow_->showDetail(detail);
}

// Made on the first request; each request shows its list's figures.
void MainWindow::openStatistics(const QString& list, const ParcelStatistics& figures) {
    if (!statisticsWindow_)
        statisticsWindow_ = new StatisticsWindow(*context_.presenter, context_.shadow, this);
    statisticsWindow_->showFigures(list, figures);
}

void MainWindow::endProgram() { QApplication::quit(); }

// Asking for the tray talks to the desktop's bus; the first frame does not
// wait for it.
void MainWindow::showTrayIcon() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new TrayIcon({[this] {
                                  showNormal();
                                  raise();
                                  activateWindow();
                              },
                              [this] { controllers_.watch.startPass(); },
                              [this](QMenu& menu) {
                                  addAutoTrackingItems(menu, controllers_.watch.schedule(), false);
                              },
                              [this] { endProgram(); }},
                             this);
        tray_->show();
    }
    if (context_.notifier) context_.notifier->setTrayIcon(tray_);
    showWatchingState();
}

// Parcels that moved while the window was not looked at are counted in the
// tray's tooltip until it is.
void MainWindow::showWatchingState() {
    if (tray_)
        tray_->setToolTip(
            controllers_.notices.trayTip(controllers_.watch.schedule().lastPassText()));
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        controllers_.notices.setLooking(isActiveWindow());
}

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
#include "ui/shell/window_tray.h"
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
      context_(std::move(context)),
      statistics_(context_.statisticsFolders, *context_.presenter, context_.shadow, this) {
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
    lazyPages_.emplace(pages_, 5, [this](int index) { return makePage(index); });
    statusBar_ = makeStatusPanes(this);
    statusBar_->setGeometry(0, height() - 20, kWidth, 20);

    const PageIconKeys keys = pageIconKeys(*titleArea_);
    for (std::size_t i = 0; i < keys.icons.size(); ++i)
        connect(keys.icons[i], &PictureBox::leftPressed, this,
                [this, i] { showPage(static_cast<int>(i)); });
    attachPageKeys(this, pages_, keys);
    growLabelsToText(this);
    lazyPages_->build(0);
}

LazyPages::Made MainWindow::makePage(int index) {
    MessagePresenter& presenter = *context_.presenter;
    switch (index) {
        case 0:
            batchPage_ = new BatchPage(controllers_.batch, presenter, context_.shadow, pages_);
            return {batchPage_, batchPage_->tabOrder()};
        case 1:
            queryPage_ =
                new QueryPage(controllers_.query, presenter, context_.mainTimeline, pages_);
            return {queryPage_, queryPage_->tabOrder()};
        case 2:
            watchPage_ = new WatchPage(controllers_.watch, presenter, pages_);
            connect(watchPage_, &WatchPage::detailAsked, this, &MainWindow::openDetailWindow);
            connect(watchPage_, &WatchPage::statisticsAsked, this, &MainWindow::openStatistics);
            return {watchPage_, watchPage_->tabOrder()};
        case 4:
            channelPage_ = new ChannelPage(controllers_.query, pages_);
            return {channelPage_, channelPage_->tabOrder()};
        default: {
            auto* updatePage = new QWidget(pages_);
            setColours(updatePage, Qt::white);
            return {updatePage, {}};
        }
    }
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
    connect(batchPage_, &BatchPage::statisticsAsked, this, &MainWindow::openStatistics);
    if (context_.notifier)
        connect(&controllers_.notices, &ParcelNotices::noticesDue, this,
                [notifier = context_.notifier](const std::vector<ParcelNotice>& notices) {
                    for (const ParcelNotice& notice : notices)
                        notifier->notify(notice.title, notice.text, notice.waybill);
                });
    // A pass runs from the tray or its schedule whether or not the list was shown.
    connect(&watch, &WatchController::historiesUnstored, this,
            [this](int rows, const QStringList& reasons) {
                context_.presenter->show(unstoredMessage(rows, reasons));
            });
    connect(&watch.schedule(), &PassSchedule::changed, this, &MainWindow::showWatchingState);
    connect(&controllers_.notices, &ParcelNotices::unseenChanged, this,
            &MainWindow::showWatchingState);
    if (context_.notifier)
        connect(context_.notifier, &ParcelNotifier::activated, this,
                &MainWindow::showWatchedParcel);
}

void MainWindow::startUp() {
    if (context_.shadow) context_.shadow->attachShadow(this, Qt::black, kShadowSize);
    pages_->setCurrentIndex(0);
    setFixedSize(kWidth, kHeight);
    statusBar_->move(0, kHeight - statusBar_->height());
    QTimer::singleShot(kFirstFrameAtLatest, this, &MainWindow::startAfterFirstFrame);
}

// What the first frame does without: follow.db and the start-page fetch
// at once, then the tray icon and Qt's own texts (menus and dialogs not
// shown yet) in later turns of the event loop, so no one turn holds them
// all. Loading the network library alone costs more than building the
// window.
void MainWindow::startAfterFirstFrame() {
    if (startedAfterFirstFrame_) return;
    startedAfterFirstFrame_ = true;
    openFollowDb();
    controllers_.query.fetchStartPage();
    QTimer::singleShot(0, this, &MainWindow::showTrayIcon);
    QTimer::singleShot(0, this, [] { loadQtTranslations(); });
}

// follow.db is a local file; opening it here keeps every watch operation
// on the window thread. The watch page opens it when shown before.
void MainWindow::openFollowDb() {
    if (followDbOpened_) return;
    followDbOpened_ = true;
    if (const std::optional<UserMessage> opened =
            controllers_.watch.openList(context_.watchList).message)
        context_.presenter->show(*opened);
    if (const std::optional<UserMessage> unread = controllers_.watch.reload())
        context_.presenter->show(*unread);
    showWatchingState();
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
    lazyPages_->build(shown.page);
    titleArea_->marker->move(shown.markerLeft, titleArea_->marker->y());
    pages_->setCurrentIndex(shown.page);
    if (entry != kWatchEntry) return;
    openFollowDb();
    watchPage_->reload();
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

void MainWindow::openStatistics(const QString& list, const ParcelStatistics& figures) {
    statistics_.open(list, figures);
}

void MainWindow::endProgram() { QApplication::quit(); }

// Asking for the tray talks to the desktop's bus; the first frame does not
// wait for it.
void MainWindow::showTrayIcon() {
    tray_ = showWindowTray(this, controllers_.watch);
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

#include "ui/shell/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "core/query_state.h"
#include "core/site_cookie.h"
#include "store/watch_store.h"
#include "store/watch_toggle.h"
#include "text/charset.h"
#include "ui/common/gbk_qstring.h"
#include "ui/common/ui_hand_off.h"
#include "ui/desktop/qt_translations.h"
#include "ui/desktop/window_shadow.h"
#include "ui/shell/title_area.h"
#include "ui/watch/watch_list_view.h"
#include "ui/widgets/status_panes.h"
#include "ui/widgets/timeline_list.h"

namespace {

// Where the marker stands under each page icon, from left to right.
struct PageIcon {
    int page;
    int markerLeft;
};
constexpr PageIcon kBatchPage{0, 161}, kSinglePage{1, 302}, kWatchPage{2, 443}, kAboutPage{4, 575},
    kUpdatePage{3, 755};

constexpr int kShadowSize = 5;
// Milliseconds after which the work that waits for the first frame starts
// anyway (a window never shown, or not exposed).
constexpr int kFirstFrameAtLatest = 1000;

QColor colourFromValue(std::uint32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::uint32_t valueFromColour(QColor colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

}  // namespace

MainWindow::MainWindow(MainWindowContext context)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      context_(std::move(context)),
      handOff_(std::make_shared<UiHandOff>(this)) {
    buildForm();
    prepareForEveryUser();
    connectHandlers();
    startUp();
}

// What the workers post from now on is dropped; each is asked to stop (its
// transfers are aborted) and joined before the members they report to go.
MainWindow::~MainWindow() {
    handOff_->close();
    workers_.stopAll();
}

void MainWindow::connectHandlers() {
    connect(titleArea_->closeButton, &QAbstractButton::clicked, this, &MainWindow::endProgram);
    connect(titleArea_->minimiseButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    const auto page = [this](PageIcon icon, bool reload) {
        return [this, icon, reload] { showPage(icon.page, icon.markerLeft, reload); };
    };
    connect(titleArea_->batchIcon, &PictureBox::leftPressed, this, page(kBatchPage, false));
    connect(titleArea_->singleIcon, &PictureBox::leftPressed, this, page(kSinglePage, false));
    connect(titleArea_->watchIcon, &PictureBox::leftPressed, this, page(kWatchPage, true));
    connect(titleArea_->aboutIcon, &PictureBox::leftPressed, this, page(kAboutPage, false));
    connect(titleArea_->updateIcon, &PictureBox::leftPressed, this, page(kUpdatePage, false));
    for (int i = 0; i < 3; ++i) {
        connect(channelButtons_[i], &QAbstractButton::clicked, this,
                [this, i] { selectChannel(i + 1); });
        connect(channelLabels_[i], &PictureBox::leftPressed, this,
                [this, i] { selectChannel(i + 1); });
    }
    connect(singleQueryButton_, &QPushButton::clicked, this, &MainWindow::runSingleQuery);
    connect(waybillEdit_, &QLineEdit::returnPressed, this, &MainWindow::runSingleQuery);
    connect(waybillEdit_, &QLineEdit::textChanged, this, &MainWindow::showWatchIndicator);
    connect(indicatorBox_, &PictureBox::leftPressed, this, &MainWindow::toggleWatch);
    connect(indicatorLabel_, &PictureBox::leftPressed, this, &MainWindow::toggleWatch);
    connect(unwatchButton_, &QPushButton::clicked, this, &MainWindow::unwatchSelected);
    waybillEdit_->installEventFilter(this);
    connectDetailHandlers();
    connectBatchHandlers();
    connectListCommands();
}

// The database is a local file; opening it here keeps every watch operation
// on the window thread, and the list is ready at once. What the first frame
// does not need waits for it (startAfterFirstFrame).
void MainWindow::startUp() {
    setUpMainWindow();
    QTimer::singleShot(kFirstFrameAtLatest, this, &MainWindow::startAfterFirstFrame);
    openWatchStore(context_.runDirectory, *context_.presenter);
    loadWatchList();
    setUpMainTimeline();
    selectedChannel = 1;
    registerDropTarget();
    setUpWatching();
}

// The start-page fetch, the pictures of a hidden page, the tray icon and
// Qt's own texts (menus and dialogs not shown yet). Loading the network
// library alone costs more than building the window. Only the fetch leaves
// the window thread: it takes the query lock, so a channel-1 query started
// meanwhile waits for the token.
void MainWindow::startAfterFirstFrame() {
    if (startedAfterFirstFrame_) return;
    startedAfterFirstFrame_ = true;
    showAboutPictures();
    showTrayIcon();
    loadQtTranslations();
    workers_.start([hosts = context_.hosts](std::stop_token) { fetchCsrfToken(hosts); },
                   [this] { startUpDone_ = true; });
}

// The first paint is over when the event loop runs again: the frame has
// gone to the screen by then.
void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!startedAfterFirstFrame_) QTimer::singleShot(0, this, &MainWindow::startAfterFirstFrame);
}

void MainWindow::setUpMainWindow() {
    if (context_.shadow) context_.shadow->attachShadow(this, Qt::black, kShadowSize);
    titleArea_->closeButton->setToolTip(QStringLiteral("关闭"));
    titleArea_->minimiseButton->setToolTip(QStringLiteral("最小化"));
    titleArea_->batchIcon->setToolTip(QStringLiteral("批量查询"));
    titleArea_->singleIcon->setToolTip(QStringLiteral("运单详情"));
    titleArea_->watchIcon->setToolTip(QStringLiteral("特别关注"));
    titleArea_->updateIcon->setToolTip(QStringLiteral("更新信息"));
    titleArea_->aboutIcon->setToolTip(QStringLiteral("关于我们"));
    pages_->setCurrentIndex(0);
    setFixedSize(kWidth, kHeight);
    statusBar_->move(0, kHeight - statusBar_->height());
}

void MainWindow::setUpMainTimeline() {
    TimelineList* timeline = context_.mainTimeline;
    if (!timeline) return;
    timeline->attachCarrier(carrier_, false);
    timeline->addTemplate(timeTemplate_);
    timeline->addTemplate(textTemplate_);
    timeline->completeTemplates(0);
    timeline->build(0, 15, 20);
}

void MainWindow::showPage(int page, int markerLeft, bool reloadWatchList) {
    titleArea_->marker->move(markerLeft, titleArea_->marker->y());
    pages_->setCurrentIndex(page);
    if (reloadWatchList) loadWatchList();
}

void MainWindow::showWatchPage() { showPage(kWatchPage.page, kWatchPage.markerLeft, true); }

void MainWindow::selectChannel(ChannelId n) {
    selectedChannel = n;
    for (int i = 0; i < 3; ++i) channelButtons_[i]->setChecked(i + 1 == n);
}

void MainWindow::endProgram() { QApplication::quit(); }

// A message box takes the focus only while it is up and then gives it back:
// the user has not left the waybill box, and looking the number up again
// would undo the state the watch toggle just gave the indicator.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == waybillEdit_ && event->type() == QEvent::FocusOut &&
        !QApplication::activeModalWidget())
        showWatchIndicator();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showWatchIndicator() {
    setWatchIndicator(watchIndicatorFor(isWatched(toGbk(waybillEdit_->text()))));
}

void MainWindow::setWatchIndicator(const WatchIndicator& indicator) {
    QPalette look = indicatorBox_->palette();
    look.setColor(QPalette::Window, colourFromValue(indicator.colour));
    indicatorBox_->setPalette(look);
    indicatorBox_->setAutoFillBackground(true);
    indicatorLabel_->setText(fromGbk(indicator.caption));
    indicatorLabel_->setPressedState(indicator.colour != kNotWatchedColour);
}

std::uint32_t MainWindow::indicatorColour() const {
    return valueFromColour(indicatorBox_->palette().color(QPalette::Window));
}

void MainWindow::toggleWatch() {
    ::toggleWatch(
        toGbk(waybillEdit_->text()), indicatorColour(), lastCompanyName_, historyText,
        [this](const WatchIndicator& indicator) { setWatchIndicator(indicator); },
        *context_.presenter);
}

void MainWindow::unwatchSelected() {
    std::optional<std::string> waybill;
    if (const QTreeWidgetItem* row = watchList_->currentItem(); row && row->isSelected())
        waybill = toGbk(row->text(3));
    if (::unwatchSelected(waybill, *context_.presenter)) loadWatchList();
}

// A read that fails leaves the list as it was: a short list would pass for
// the whole one.
void MainWindow::loadWatchList() {
    std::string failure;
    const std::optional<std::vector<WatchListRow>> rows = readWatchList(&failure);
    if (!rows) {
        if (!failure.empty())
            context_.presenter->showMessage(
                gbk("关注列表未能读取，显示的仍是上次读取的列表：") + failure, gbk("特别关注"),
                MessageIcon::Error);
        return;
    }
    watchList_->clear();
    QList<QTreeWidgetItem*> items;
    for (const WatchListRow& row : *rows) {
        items << new QTreeWidgetItem(QStringList{
            fromGbk(row.serialNumber), fromGbk(row.time), fromGbk(row.company),
            fromGbk(row.waybill), fromGbk(row.latestStep), QString::fromStdString(row.name),
            fromGbk(row.pickup)});
    }
    watchList_->addTopLevelItems(items);
    fitPickupColumn(watchList_);
}

/*
 * Builds the 统计 window once and refills it for each request. The constructor lays out the form
 * (title strip, a 2-pixel line, then a vertical splitter with the company table above and the
 * chart tabs below), sizes and centres it, and makes Esc hide it. setFigures refills the three
 * table models, which are members the views point at for the window's life, and swaps in four
 * newly made charts, deleting the ones they replace. saveShownChart finds the chart view on the
 * current tab, writes it through saveChartPicture and reports a failure through the presenter.
 */
#include "ui/stats/statistics_window.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <array>
#include <span>

#include "tracking/gbk_qstring.h"
#include "tracking/statistics_text.h"
#include "ui/common/fonts.h"
#include "ui/common/screen_fit.h"
#include "ui/desktop/window_shadow.h"
#include "ui/lists/list_commands.h"
#include "ui/lists/report_look.h"
#include "ui/stats/arrival_backtest_pane.h"
#include "ui/stats/chart_picture.h"
#include "ui/stats/statistics_charts.h"
#include "ui/widgets/form_parts.h"

namespace {

constexpr int kShadowSize = 5;
constexpr int kStripHeight = 32;
// The table's share of the splitter at full size; the chart tabs get the rest, 625 - 222 = 403
// pixels.
constexpr int kTableHeight = 222;
constexpr int kDayTableWidth = 190;

const QColor kWhite(255, 255, 255);
const QColor kStripColour(243, 243, 243);
const QColor kLineColour(0, 136, 255);
const QColor kTitleColour(96, 96, 96);
const QColor kSubtitleColour(128, 128, 128);

// 快递公司, the counts, the two durations.
constexpr std::array<int, static_cast<int>(FiguresColumn::Count)> kColumnWidths = {
    150, 70, 70, 70, 70, 70, 70, 70, 130, 130};
constexpr std::array<int, 2> kDayColumnWidths = {100, 60};

// Makes a 24-pixel-high button the layout cannot stretch; its accessible name is the unspaced
// name, so a button showing 复 制 is read as 复制.
QPushButton* smallButton(QWidget* parent, const QString& name, const QString& text, int width) {
    QPushButton* button = makeActionButton(parent, name, text, {0, 0, width, 24});
    button->setFixedSize(width, 24);
    button->setAccessibleName(name);
    return button;
}

// The view only shows `model`; the models passed in here are window members, so they outlive the
// views.
QTreeView* tableView(QWidget* parent, const QString& name, QAbstractItemModel* model,
                     std::span<const int> widths) {
    auto* view = new QTreeView(parent);
    view->setModel(model);
    makeReportLook(view, name, widths);
    view->setAccessibleName(name);
    return view;
}

// Gives the view a new chart; the old one goes.
void showChart(QChartView* view, QChart* chart) {
    // QChartView::setChart releases the previous chart without deleting it, so the old one is read
    // first and deleted once the view holds the new one; the accessible name follows the new
    // chart's title.
    QChart* old = view->chart();
    view->setChart(chart);
    view->setAccessibleName(chart->title());
    delete old;
}

}  // namespace

StatisticsWindow::StatisticsWindow(MessagePresenter& presenter, WindowShadow* shadow,
                                   QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), presenter_(presenter) {
    buildForm();
    // Without an owner, the primary screen's free area bounds the size and the window is not
    // moved.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    fitInto(screen ? screen->availableGeometry() : QRect(),
            owner ? owner->frameGeometry() : QRect());
    // Esc, like ×, only hides the window, so the same window and its state are shown again by
    // showFigures.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
    if (shadow) shadow->attachShadow(this, Qt::black, kShadowSize);
}

void StatisticsWindow::fitInto(const QRect& available, const QRect& owner) {
    // The size comes from fittedSize on 1000x625 and `available`, and is then fixed so the
    // frameless window cannot be resized.
    const QSize size = fittedSize({kWidth, kHeight}, available);
    setFixedSize(size);
    // An empty owner rectangle, as when there is no owner, leaves the position alone.
    if (!owner.isEmpty()) move(centredOver(owner, size, available));
}

void StatisticsWindow::buildForm() {
    setObjectName(QStringLiteral("统计"));
    setWindowTitle(QStringLiteral("统计"));
    setColours(this, kWhite);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Top to bottom: the strip, a 2-pixel blue line, and the splitter, which alone takes the
    // stretch.
    layout->addWidget(buildStrip());
    auto* line = new QWidget(this);
    line->setFixedHeight(2);
    setColours(line, kLineColour);
    layout->addWidget(line);

    auto* body = new QSplitter(Qt::Vertical, this);
    // Neither pane can be dragged down to nothing, so the table and the charts always keep some
    // height.
    body->setChildrenCollapsible(false);
    body->setHandleWidth(6);
    body->addWidget(buildTable());
    auto* chartBox = new QWidget(body);
    auto* chartMargins = new QVBoxLayout(chartBox);
    chartMargins->setContentsMargins(8, 0, 8, 8);
    charts_ = new QTabWidget(chartBox);
    charts_->setObjectName(QStringLiteral("图表"));
    charts_->setFont(uiFont(13));
    chartMargins->addWidget(charts_);
    body->addWidget(chartBox);
    // On a small screen both give way, the charts more.
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 2);
    // Starting sizes at full height: 222 for the table and 403 for the charts.
    body->setSizes({kTableHeight, kHeight - kTableHeight});
    layout->addWidget(body, 1);
    // buildCharts fills charts_, so it must run after the tab widget exists.
    buildCharts();
}

QWidget* StatisticsWindow::buildStrip() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("标题栏"));
    strip->setFixedHeight(kStripHeight);
    setColours(strip, kStripColour);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 0, 3, 0);
    row->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("统计"), strip);
    title->setFont(uiFont(15, true));
    setColours(title, kStripColour, kTitleColour);
    row->addWidget(title);
    subtitle_ = new QLabel(strip);
    subtitle_->setObjectName(QStringLiteral("统计对象"));
    // The subtitle shows the list name as given; plain text keeps a name containing markup from
    // being drawn as rich text.
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(uiFont(14, true));
    setColours(subtitle_, kStripColour, kSubtitleColour);
    row->addWidget(subtitle_);
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("×"), strip);
    close->setObjectName(QStringLiteral("关闭"));
    close->setFixedSize(26, 26);
    close->setToolTip(QStringLiteral("关闭"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setFlat(true);
    close->setFont(uiFont(16));
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    row->addWidget(close);
    return strip;
}

QWidget* StatisticsWindow::buildTable() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 6, 8, 0);
    column->setSpacing(4);
    auto* caption = new QHBoxLayout;
    auto* name = new QLabel(QStringLiteral("按快递公司"), box);
    name->setFont(uiFont(14, true));
    setColours(name, kWhite, kTitleColour);
    caption->addWidget(name);
    caption->addStretch(1);
    QPushButton* copy = smallButton(box, QStringLiteral("复制"), QStringLiteral("复 制"), 72);
    copy->setToolTip(QStringLiteral("把表格复制到剪贴板"));
    // Copies from the model companies_ rather than from the view.
    connect(copy, &QPushButton::clicked, this, [this] { copyTable(companies_); });
    caption->addWidget(copy);
    column->addLayout(caption);

    table_ = tableView(box, QStringLiteral("按快递公司"), &companies_, kColumnWidths);
    // No arrow and the figures' order until a title is clicked.
    table_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's section, which is -1 here, so the rows
    // stay in the figures' order.
    table_->setSortingEnabled(true);
    column->addWidget(table_, 1);
    return box;
}

void StatisticsWindow::buildCharts() {
    // The corner holds the button with a margin, as the tab bar is taller.
    auto* corner = new QWidget(charts_);
    auto* cornerRow = new QHBoxLayout(corner);
    cornerRow->setContentsMargins(0, 0, 0, 3);
    QPushButton* save =
        smallButton(corner, QStringLiteral("保存图片…"), QStringLiteral("保存图片…"), 96);
    save->setToolTip(QStringLiteral("把显示的图表存为 PNG 或 SVG 图片"));
    connect(save, &QPushButton::clicked, this, &StatisticsWindow::saveShownChart);
    cornerRow->addWidget(save);
    charts_->setCornerWidget(corner, Qt::TopRightCorner);

    // Tabs in order 状态, 快递公司, 运输耗时, 停滞, 时效预测; the two day tables are made with the window as
    // parent and moved onto their pages by addChartTab.
    stateView_ = addChartTab(QStringLiteral("状态"), nullptr);
    companyView_ = addChartTab(QStringLiteral("快递公司"), nullptr);
    transitTable_ =
        tableView(this, QStringLiteral("运输耗时分布"), &transitDays_, kDayColumnWidths);
    transitView_ = addChartTab(QStringLiteral("运输耗时"), transitTable_);
    stallTable_ = tableView(this, QStringLiteral("停滞分布"), &stallDays_, kDayColumnWidths);
    stallView_ = addChartTab(QStringLiteral("停滞"), stallTable_);
    // Each chart view's description points a screen reader to the table holding its numbers.
    for (QChartView* view : {stateView_, companyView_})
        view->setAccessibleDescription(QStringLiteral("各数字见表格 按快递公司"));
    transitView_->setAccessibleDescription(QStringLiteral("各数字见表格 运输耗时分布"));
    stallView_->setAccessibleDescription(QStringLiteral("各数字见表格 停滞分布"));
    arrivals_ = new ArrivalBacktestPane(charts_);
    charts_->addTab(arrivals_, QStringLiteral("时效预测"));
}

QChartView* StatisticsWindow::addChartTab(const QString& tab, QTreeView* numbers) {
    auto* page = new QWidget(charts_);
    setColours(page, kWhite);
    auto* row = new QHBoxLayout(page);
    // The right margin is kept only when a table sits beside the chart.
    row->setContentsMargins(0, 0, numbers ? 6 : 0, 6);
    row->setSpacing(6);
    auto* view = new QChartView(page);
    // The tab text also names the view, and saveShownChart suggests it as the file name.
    view->setObjectName(tab);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    row->addWidget(view, 1);
    if (numbers) {
        // Moved onto the page so it lives and shows with it; its fixed width leaves the rest of
        // the row to the chart.
        numbers->setParent(page);
        numbers->setFixedWidth(kDayTableWidth);
        row->addWidget(numbers);
    }
    charts_->addTab(page, tab);
    return view;
}

void StatisticsWindow::showFigures(const QString& list, const ParcelStatistics& figures) {
    setFigures(list, figures);
    show();
    // raise and activateWindow bring a hidden or covered window to the front with focus.
    raise();
    activateWindow();
}

void StatisticsWindow::setFigures(const QString& list, const ParcelStatistics& figures) {
    subtitle_->setText(statisticsTitle(list, figures.total.parcels));
    // The arrow is cleared before the model refills, so new figures appear in their own order
    // rather than under a sort chosen for the previous ones.
    table_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    companies_.setFigures(figures);
    transitDays_.setDays(figures.transitDays);
    stallDays_.setDays(figures.stallDays);
    // Each call builds a new chart from `figures` and deletes the one it replaces.
    showChart(stateView_, stateChart(figures));
    showChart(companyView_, companyChart(figures));
    showChart(transitView_, transitChart(figures));
    showChart(stallView_, stallChart(figures));
    arrivals_->setCompanies(figures.arrivals);
    // A screen reader starts at the numbers.
    table_->setFocus();
}

QChartView* StatisticsWindow::shownChart() const {
    QWidget* page = charts_->currentWidget();
    // Null when there is no current tab or its page holds no QChartView.
    return page ? page->findChild<QChartView*>() : nullptr;
}

void StatisticsWindow::saveShownChart() {
    QChartView* view = shownChart();
    if (!view) return;
    const QString png = QStringLiteral("PNG 图片 (*.png)");
    const QString svg = QStringLiteral("SVG 图片 (*.svg)");
    // The dialog opens in the home folder with the tab's text as file name, for example 运输耗时, and
    // PNG as the first filter.
    QFileDialog dialog(this, QStringLiteral("保存图片"),
                       QDir::home().filePath(charts_->tabText(charts_->currentIndex())),
                       png + QStringLiteral(";;") + svg);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // Picking the SVG filter switches the default suffix, so a name typed without one is saved as
    // .svg; the dialog captured by reference lives until this function returns.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, svg](const QString& filter) {
        dialog.setDefaultSuffix(filter == svg ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    // Cancel, or an accept with no file, saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    const QString failure = saveChartPicture(*view, path);
    // An empty failure text means the picture was written.
    if (failure.isEmpty()) return;
    // Message and title go through toGbk before being shown, and the path is shown with the
    // platform's separators.
    presenter_.showMessage(
        toGbk(QStringLiteral("无法保存图片：") + QDir::toNativeSeparators(path) + u'\n' + failure),
        toGbk(QStringLiteral("保存图片")), MessageIcon::Error);
}

/*
 * Builds the frameless detail window by hand at fixed positions. It then hands its carrier, its
 * two template labels and its scroll bar to a TimelineList that lays out the history rows. Data
 * comes in through setDetail or showDetail and is kept in steps_, pickup_ and summary_;
 * refreshDetail pushes it to the timeline and the summary line. The timeline is set up on the
 * first WindowActivate, and ready_ then makes every later Show refill it.
 */
#include "ui/query/detail_window.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "tracking/gbk_qstring.h"
#include "ui/common/fonts.h"
#include "ui/common/screen_fit.h"
#include "ui/desktop/window_shadow.h"
#include "ui/lists/pickup_copies.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/timeline_list.h"

namespace {

constexpr int kShadowSize = 5;
constexpr int kVerticalGap = 15;
constexpr int kHorizontalGap = 20;

const QColor kWhite(255, 255, 255);

// Converts each GBK step text to a QString, keeping the order, for relabelling rows.
QStringList fromGbkList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << fromGbk(text);
    return list;
}

// The list's canvas runs this far past the window's lower edge.
constexpr int kCanvasOverhang = 4;
// The list area starts below the 2 px blue line at y = 62, so its height is the window height
// minus 64.
constexpr int kListTop = 64;

}  // namespace

DetailWindow::DetailWindow(TimelineList* timeline, WindowShadow* shadow, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), timeline_(timeline) {
    buildForm();
    growLabelsToText(this);
    // Without an owner the primary screen is used; with no screen an empty available rect is
    // passed on.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    fitInto(screen ? screen->availableGeometry() : QRect(),
            owner ? owner->frameGeometry() : QRect());
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &DetailWindow::closeDetail);
    if (shadow) shadow->attachShadow(this, Qt::black, kShadowSize);
}

// Only the list's height gives way: the canvas keeps its overhang and the
// scroll bar reaches the lower edge, so the list scrolls as at full size.
void DetailWindow::fitInto(const QRect& available, const QRect& owner) {
    // Suppose the size comes back 592x700: the list is then 636 high, the canvas 640 with its
    // overhang, and the scroll bar 636.
    const QSize size = fittedSize({kWidth, kHeight}, available);
    setFixedSize(size);
    const int listHeight = size.height() - kListTop;
    canvas_->resize(canvas_->width(), listHeight + kCanvasOverhang);
    // The carrier is resized only while the timeline holds no rows, leaving a built list's carrier
    // as it is.
    if (!timeline_ || timeline_->rowCount() == 0)
        carrier_->resize(carrier_->width(), listHeight + kCanvasOverhang);
    scrollBar_->resize(scrollBar_->width(), listHeight);
    if (!owner.isEmpty()) move(centredOver(owner, size, available));
}

void DetailWindow::buildForm() {
    setObjectName(QStringLiteral("运单详情"));
    setWindowTitle(QStringLiteral("运单详情"));
    setColours(this, kWhite);

    auto* strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("图片框1"));
    strip->setGeometry(-1, 0, 593, 32);
    setColours(strip, QColor(243, 243, 243));

    auto* closeButton = new QPushButton(QStringLiteral("×"), strip);
    closeButton->setObjectName(QStringLiteral("关闭"));
    closeButton->setGeometry(564, 3, 26, 26);
    closeButton->setToolTip(QStringLiteral("关闭"));
    closeButton->setFlat(true);
    closeButton->setFont(uiFont(16));
    closeButton->setAccessibleName(QStringLiteral("关闭"));
    connect(closeButton, &QPushButton::clicked, this, &DetailWindow::closeDetail);

    auto* title = makeLabel(strip, QStringLiteral("标签1"), QStringLiteral("详细信息"),
                            {8, 8, 80, 16}, uiFont(15, true));
    setColours(title, QColor(243, 243, 243), QColor(96, 96, 96));

    summaryLabel_ = makeLabel(this, QStringLiteral("标签_简要"),
                              QStringLiteral("运单单号、所属公司、当前状态、客服电话"),
                              {8, 37, 376, 19}, uiFont(14, true));
    setColours(summaryLabel_, kWhite, QColor(128, 128, 128));

    auto* line = new QLabel(this);
    line->setObjectName(QStringLiteral("图片框4"));
    line->setGeometry(0, 62, 592, 2);
    setColours(line, QColor(0, 136, 255));

    // The canvas runs 4 px past the window's lower edge, as the list's
    // geometry expects; a child widget clips what lies outside it.
    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("画板1"));
    // 712 = 772 - 64 + 4, the 4 being the overhang past the window's lower edge.
    canvas_->setGeometry(0, 64, 592, 712);

    carrier_ = new QWidget(canvas_);
    carrier_->setObjectName(QStringLiteral("图片框列表载体"));
    carrier_->setGeometry(0, 0, 592, 712);
    setColours(carrier_, QColor(249, 249, 249));

    // Time template and, below it, step-text template; showHistory and setColumnTexts address the
    // two columns through these labels.
    timeTemplate_ = makeLabel(carrier_, QStringLiteral("标签列表时间"), QStringLiteral("时间"),
                              {16, 8, 189, 32}, uiFont(17, true));
    setColours(timeTemplate_, QColor(255, 128, 0), kWhite);
    timeTemplate_->setAlignment(Qt::AlignCenter);

    textTemplate_ = makeLabel(carrier_, QStringLiteral("标签列表状态"),
                              QStringLiteral("快件站点信息"), {16, 56, 550, 73}, uiFont(15));
    setColours(textTemplate_, kWhite, QColor(128, 128, 128));
    textTemplate_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textTemplate_->setWordWrap(true);

    auto* reverseButton = new QPushButton(QStringLiteral("倒 序"), carrier_);
    reverseButton->setObjectName(QStringLiteral("超级按钮倒序"));
    reverseButton->setGeometry(510, 19, 56, 24);
    reverseButton->setFont(uiFont(13));
    reverseButton->setCursor(Qt::PointingHandCursor);
    reverseButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgb(255,80,128); border: none; "
                       "border-radius: 4px; }"
                       "QPushButton:hover { background: rgb(255,110,150); }"
                       "QPushButton:pressed { background: rgb(225,60,105); }"));
    connect(reverseButton, &QPushButton::clicked, this, &DetailWindow::reverseDetail);

    // Created after the canvas, so it lies over the canvas's right 16 px.
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setObjectName(QStringLiteral("纵向滚动条1"));
    // 708 = 772 - 64, so the scroll bar reaches the lower edge without the canvas's overhang.
    scrollBar_->setGeometry(576, 64, 16, 708);
    scrollBar_->setAccessibleName(QStringLiteral("运单历史"));
    // Every move is forwarded to the timeline's onScrollBarMoved; with no timeline it does
    // nothing.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] {
        if (timeline_) timeline_->onScrollBarMoved();
    });
}

void DetailWindow::setUpTimeline() {
    if (!timeline_) return;
    // The carrier is attached, then both templates are added and completed before build lays out
    // the list; the scroll bar is attached only after that.
    timeline_->attachCarrier(carrier_, true);
    timeline_->addTemplate(timeTemplate_);
    timeline_->addTemplate(textTemplate_);
    timeline_->completeTemplates(0);
    timeline_->build(0, kVerticalGap, kHorizontalGap);
    timeline_->attachScrollBar(scrollBar_, 0);
}

void DetailWindow::setDetail(ParcelDetail detail) {
    steps_ = std::move(detail.steps);
    pickup_ = std::move(detail.pickup);
    summary_ = std::move(detail.summary);
}

void DetailWindow::showDetail(ParcelDetail detail) {
    setDetail(std::move(detail));
    // A visible window gets no new Show event, so it is refreshed directly.
    if (isVisible()) return refreshDetail();
    // A hidden window is shown: Show refills it once ready, and otherwise the first WindowActivate
    // sets it up.
    show();
    activateWindow();
}

void DetailWindow::refreshDetail() {
    if (timeline_)
        showHistory(*timeline_, timeTemplate_, textTemplate_, steps_.times, steps_.contexts);
    // The summary is replaced only for two or more steps; with fewer it keeps its earlier text.
    // With 3 times but 1 context, it is kept.
    if (steps_.times.size() >= 2 && steps_.contexts.size() >= 2) summaryLabel_->setText(summary_);
}

void DetailWindow::reverseDetail() {
    // Both lists are reversed together, so each time stays paired with its text.
    std::reverse(steps_.times.begin(), steps_.times.end());
    std::reverse(steps_.contexts.begin(), steps_.contexts.end());
    if (!timeline_) return;
    timeline_->setColumnTexts(timeTemplate_, 0, fromGbkList(steps_.times));
    timeline_->setColumnTexts(textTemplate_, 0, fromGbkList(steps_.contexts));
}

void DetailWindow::closeDetail() { hide(); }

void DetailWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("详情菜单"));
    addPickupCopies(menu, pickup_);
    menu.exec(event->globalPos());
}

// The list is set up on the first activation, not at creation, and only
// while it has no rows; every later show refills it.
bool DetailWindow::event(QEvent* event) {
    // The base class handles the event first, so the window is already shown or active when the
    // list is touched.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show && ready_) {
        refreshDetail();
    } else if (event->type() == QEvent::WindowActivate && !ready_) {
        // Setup is skipped when the timeline already has rows, so it is not built twice;
        // refreshDetail runs either way.
        if (!timeline_ || timeline_->rowCount() == 0) setUpTimeline();
        refreshDetail();
        ready_ = true;
    }
    return handled;
}

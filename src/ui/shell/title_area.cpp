/*
 * Builds the fixed-layout title bar: a light grey label, 1000 by 70 pixels, set 3 pixels above the
 * window's top. It holds the logo, the title, the close and minimise buttons, five page icons and
 * a marker bar. The icons, buttons and marker are public so the window can wire their clicks and
 * move the marker. A left press on the label starts a window move. The move is handed to the
 * window manager when it accepts one. Otherwise the label follows move events itself until the
 * left button is released.
 */
#include "ui/shell/title_area.h"

#include <QMouseEvent>
#include <QWindow>

#include "ui/common/fonts.h"
#include "ui/common/pictures.h"

namespace {

// Scaled contents stretch each picture to its own `place`, which differs per icon (25 to 40 pixels
// square).
PictureBox* makeIcon(QWidget* parent, const QString& name, const QString& path, QRect place) {
    auto* icon = new PictureBox(parent);
    icon->setObjectName(name);
    icon->setGeometry(place);
    icon->setPixmap(::picture(path));
    icon->setScaledContents(true);
    icon->setCursor(Qt::PointingHandCursor);
    return icon;
}

}  // namespace

TitleArea::TitleArea(QWidget* window) : QLabel(window) {
    setObjectName(QStringLiteral("图片框2"));
    setGeometry(0, -3, 1000, 70);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(243, 243, 243));
    setPalette(look);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("图片框1"));
    logo->setGeometry(12, 19, 40, 40);
    logo->setPixmap(::picture(QStringLiteral(":/pictures/logo.png")));

    auto* title = new QLabel(QStringLiteral("Morvane快递"), this);
    title->setObjectName(QStringLiteral("透明标签_标题"));
    title->setGeometry(57, 25, 87, 32);
    // The stand-in for 微软雅黑 runs wider; narrowed, the title fits its label.
    QFont titleFont = uiFont(16, true);
    // A stretch of 90 draws the bold 16-point title at 90% of its normal width.
    titleFont.setStretch(90);
    title->setFont(titleFont);
    title->setAttribute(Qt::WA_TranslucentBackground);

    closeButton = new PictureButton(QStringLiteral(":/pictures/close.png"),
                                    QStringLiteral(":/pictures/close_pressed.png"), {}, this);
    closeButton->setObjectName(QStringLiteral("关闭"));
    closeButton->setGeometry(963, 14, 29, 29);
    minimiseButton = new PictureButton(QStringLiteral(":/pictures/minimise.png"),
                                       QStringLiteral(":/pictures/minimise_pressed.png"), {}, this);
    minimiseButton->setObjectName(QStringLiteral("最小化"));
    minimiseButton->setGeometry(928, 14, 29, 29);

    batchIcon = makeIcon(this, QStringLiteral("图片框_批量查询"),
                         QStringLiteral(":/pictures/page_batch.png"), {216, 22, 30, 30});
    singleIcon = makeIcon(this, QStringLiteral("图片框_单个查询"),
                          QStringLiteral(":/pictures/page_single.png"), {357, 22, 28, 28});
    watchIcon = makeIcon(this, QStringLiteral("图片框_特别关注"),
                         QStringLiteral(":/pictures/page_watch.png"), {498, 14, 40, 40});
    aboutIcon = makeIcon(this, QStringLiteral("图片框_关于我们"),
                         QStringLiteral(":/pictures/page_about.png"), {630, 22, 25, 25});
    updateIcon = makeIcon(this, QStringLiteral("图片框_更新信息"),
                          QStringLiteral(":/pictures/page_update.png"), {789, 22, 28, 28});

    // Each icon is paired with its own name here, so the order of this table does not matter.
    const struct {
        PictureBox* icon;
        const char16_t* name;
    } named[] = {{batchIcon, u"批量查询"},
                 {singleIcon, u"运单详情"},
                 {watchIcon, u"特别关注"},
                 {updateIcon, u"更新信息"},
                 {aboutIcon, u"关于我们"}};
    // Ctrl+1 to Ctrl+5 press the icons, so they stay out of the Tab order,
    // which starts on the page.
    for (const auto& [icon, name] : named) {
        icon->setToolTip(QString::fromUtf16(name));
        // The names serve as both the tooltip and the accessible push-button name, so screen
        // readers announce the same words a mouse user sees.
        icon->makeActing(QAccessible::PushButton, QString::fromUtf16(name), false);
    }
    logo->setAccessibleName(QStringLiteral("Morvane快递"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    minimiseButton->setToolTip(QStringLiteral("最小化"));
    closeButton->setAccessibleName(QStringLiteral("关闭"));
    minimiseButton->setAccessibleName(QStringLiteral("最小化"));
    // Out of the Tab order: Space on a focused 关闭 would end the program.
    // The window manager's keys close and minimise the window.
    closeButton->setFocusPolicy(Qt::NoFocus);
    minimiseButton->setFocusPolicy(Qt::NoFocus);

    marker = new QLabel(this);
    marker->setObjectName(QStringLiteral("图片框_滑块"));
    // The marker starts at x 161, 140 pixels wide, which is the first page table entry's marker
    // position under 批量查询.
    marker->setGeometry(161, 65, 140, 5);
    marker->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(255,80,128), "
        "stop:0.5 rgb(255,128,192), stop:1 rgb(255,80,128));"));
}

void TitleArea::mousePressEvent(QMouseEvent* event) {
    // Presses with other buttons keep QLabel's handling and start no drag.
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    startWindowDrag(event);
}

// Hands the move to the window manager when it offers one; otherwise the
// window follows the mouse until the button is released.
void TitleArea::startWindowDrag(QMouseEvent* event) {
    // The press is accepted so that it is not passed on to the parent window.
    event->accept();
    QWidget* top = window();
    // startSystemMove returns false where the platform cannot move the window. Only then does the
    // manual drag below start.
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove()) return;
    dragging_ = true;
    // The offset keeps the grabbed point under the cursor. For example, with the window at (300,
    // 200) and the press at (450, 210), the offset is (150, 10). A move to (460, 215) then puts
    // the window at (310, 205).
    dragOffset_ = event->globalPosition().toPoint() - top->pos();
}

void TitleArea::mouseMoveEvent(QMouseEvent* event) {
    // Moves with no manual drag running, including those during a system move, go to QLabel.
    if (!dragging_) return QLabel::mouseMoveEvent(event);
    window()->move(event->globalPosition().toPoint() - dragOffset_);
    event->accept();
}

void TitleArea::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends the drag. Releasing another button leaves it running.
    if (dragging_ && event->button() == Qt::LeftButton) dragging_ = false;
    QLabel::mouseReleaseEvent(event);
}

// The form of the main window: every control at its place, with its name,
// text and look. Behaviour is wired in main_window.cpp.
#include <QFrame>
#include <QGroupBox>

#include "ui/batch/batch_list_model.h"
#include "ui/batch/batch_list_view.h"
#include "ui/common/fonts.h"
#include "ui/common/pictures.h"
#include "ui/shell/main_window.h"
#include "ui/shell/title_area.h"
#include "ui/watch/watch_list_view.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/status_panes.h"

namespace {

// The white used as the background of the pages and of the labels on them.
const QColor kWhite(255, 255, 255);

// Every action button shares one flat pink look, lighter on hover, darker when pressed and grey
// when disabled. So a button turned off while its work runs, such as singleQueryButton_, shows as
// grey.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setFont(uiFont(13));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgb(255,80,128); border: none; "
                       "border-radius: 4px; }"
                       "QPushButton:hover { background: rgb(255,110,150); }"
                       "QPushButton:pressed { background: rgb(225,60,105); }"
                       "QPushButton:disabled { background: rgb(200,200,200); }"));
    return button;
}

// Each page is appended to the stack, so its index in pages_ is the order in which makePage was
// called.
QWidget* makePage(QStackedWidget* pages) {
    auto* page = new QWidget(pages);
    setColours(page, kWhite);
    pages->addWidget(page);
    return page;
}

}  // namespace

void MainWindow::buildForm() {
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(QStringLiteral("Morvane快递"));
    // The status bar below is placed from height(), so it depends on this 651.
    resize(kWidth, 651);
    setColours(this, QColor(243, 243, 243));

    titleArea_ = new TitleArea(this);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("高级选择夹1"));
    pages_->setGeometry(0, 70, 1000, 550);
    // Five pages are made but only indexes 0, 1, 2 and 4 are built here. Nothing in this file
    // fills index 3, which the page keys assign to 更新信息, while 关于我们 goes to index 4.
    for (int i = 0; i < 5; ++i) makePage(pages_);
    buildBatchPage(pages_->widget(0));
    buildSinglePage(pages_->widget(1));
    buildWatchPage(pages_->widget(2));
    buildAboutPage(pages_->widget(4));

    statusBar_ = makeStatusPanes(this);
    // This comes after resize, so height() is 651 and the bar spans y 631 to 651 across the full
    // width.
    statusBar_->setGeometry(0, height() - 20, kWidth, 20);
}

// Called separately from buildAboutPage, so building the form does not load these two images.
void MainWindow::showAboutPictures() {
    aboutParcel_->setPixmap(picture(QStringLiteral(":/pictures/about_parcel.png")));
    aboutRoute_->setPixmap(picture(QStringLiteral(":/pictures/about_route.png")));
}

void MainWindow::buildBatchPage(QWidget* page) {
    importButton_ = makeButton(page, QStringLiteral("超级按钮_导入"), QStringLiteral("导 入"),
                               {690, 6, 96, 32});
    batchRunButton_ = makeButton(page, QStringLiteral("超级按钮_批量查询"), QStringLiteral("查 询"),
                                 {795, 6, 96, 32});
    clearButton_ = makeButton(page, QStringLiteral("超级按钮_清空"), QStringLiteral("清 空"),
                              {899, 6, 96, 32});
    // The model is parented to the window rather than the page, so the window owns it.
    batchModel_ = new BatchListModel(this);
    batchList_ = makeBatchList(page, batchModel_);
    batchList_->setGeometry(0, 46, 1000, 487);
}

void MainWindow::buildSinglePage(QWidget* page) {
    auto* heading = makeLabel(page, QStringLiteral("标签2"), QStringLiteral("运单详情"),
                              {19, 57, 144, 32}, uiFont(16, true));
    setColours(heading, kWhite);

    auto* frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("外形框_反馈文本2"));
    frame->setGeometry(295, 24, 289, 33);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(210,210,210); }"));

    // Geometry is relative to the frame: the edit starts at x 9, y 1 and is 31 high, so it ends at
    // y 32 inside the 33-high frame and leaves its 1 px border showing.
    waybillEdit_ = new QLineEdit(frame);
    waybillEdit_->setObjectName(QStringLiteral("编辑框_运单号"));
    waybillEdit_->setGeometry(9, 1, 272, 31);
    waybillEdit_->setFont(uiFont(15));
    waybillEdit_->setStyleSheet(QStringLiteral(
        "QLineEdit { color: rgb(47,47,47); background: rgb(230,230,230); border: none; }"));

    singleQueryButton_ = makeButton(page, QStringLiteral("超级按钮_单个查询"),
                                    QStringLiteral("查快递"), {602, 25, 96, 32});

    summaryLabel_ = makeLabel(page, QStringLiteral("标签_单个查询_简要"),
                              QStringLiteral("运单单号、所属公司、当前状态、客服电话"),
                              {24, 97, 964, 19}, uiFont(14, true));
    setColours(summaryLabel_, kWhite, QColor(128, 128, 128));

    auto* canvas = new QWidget(page);
    canvas->setObjectName(QStringLiteral("画板1"));
    canvas->setGeometry(16, 153, 968, 377);

    // The carrier fills the whole canvas, 968 by 377, and parents the step templates and the watch
    // indicator.
    carrier_ = new QWidget(canvas);
    carrier_->setObjectName(QStringLiteral("图片框列表载体"));
    carrier_->setGeometry(0, 0, 968, 377);
    setColours(carrier_, kWhite);

    // This label and textTemplate_ are passed to showHistory in finishSingleQuery as the time and
    // text templates for the main timeline.
    timeTemplate_ = makeLabel(carrier_, QStringLiteral("标签列表时间1"), QStringLiteral("时间"),
                              {171, 12, 189, 32}, uiFont(17, true));
    setColours(timeTemplate_, QColor(255, 128, 0), kWhite);
    timeTemplate_->setAlignment(Qt::AlignCenter);

    textTemplate_ = makeLabel(carrier_, QStringLiteral("标签列表状态"),
                              QStringLiteral("快件站点信息"), {171, 50, 550, 83}, uiFont(15));
    setColours(textTemplate_, kWhite, QColor(128, 128, 128));
    textTemplate_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textTemplate_->setWordWrap(true);

    // The picture box and indicatorLabel_ next to it together form the 特别关注 control;
    // prepareForEveryUser gives both the same accessible name.
    indicatorBox_ = new PictureBox(carrier_);
    indicatorBox_->setObjectName(QStringLiteral("图片框3"));
    indicatorBox_->setGeometry(727, 12, 32, 32);
    indicatorBox_->setPixmap(picture(QStringLiteral(":/pictures/page_watch.png"), QSize(24, 24)));
    indicatorBox_->setAlignment(Qt::AlignCenter);
    indicatorBox_->setCursor(Qt::PointingHandCursor);

    indicatorLabel_ = new PictureBox(QStringLiteral("特别关注"), carrier_);
    indicatorLabel_->setObjectName(QStringLiteral("标签_特别关注"));
    indicatorLabel_->setGeometry(759, 12, 64, 32);
    indicatorLabel_->setFont(uiFont(13));
    indicatorLabel_->setAlignment(Qt::AlignCenter);
    indicatorLabel_->setCursor(Qt::PointingHandCursor);
    setColours(indicatorLabel_, kWhite, QColor(81, 83, 88));
    // The indicator starts in its not-watched state before any query has run.
    setWatchIndicator(watchIndicatorFor(false));
}

void MainWindow::buildWatchPage(QWidget* page) {
    trackingButton_ = makeButton(page, QStringLiteral("超级按钮_一键追踪"),
                                 QStringLiteral("一 键 追 踪"), {784, 6, 96, 32});
    unwatchButton_ = makeButton(page, QStringLiteral("超级按钮_不再关注"),
                                QStringLiteral("不 再 关 注"), {895, 6, 96, 32});
    watchList_ = makeWatchList(page);
    watchList_->setGeometry(0, 46, 1000, 487);
}

void MainWindow::buildAboutPage(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("查询通道"), page);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(16, 10, 240, 56);
    group->setFont(uiFont(13));
    // Each channel label starts 26 px to the right of its button: 8 to 34, 80 to 106 and 153 to
    // 179.
    const int buttonLeft[3] = {8, 80, 153};
    const int labelLeft[3] = {34, 106, 179};
    for (int i = 0; i < 3; ++i) {
        auto* button = new PictureButton(QStringLiteral(":/pictures/channel.png"),
                                         QStringLiteral(":/pictures/channel_pressed.png"),
                                         QStringLiteral(":/pictures/channel_checked.png"), group);
        button->setObjectName(QStringLiteral("查询通道_%1").arg(i + 1));
        button->setGeometry(buttonLeft[i], 26, 20, 20);
        button->setCheckable(true);
        // Channel 1 starts checked. checkedChannel returns the number of the first checked button,
        // or 0 when none is.
        button->setChecked(i == 0);
        channelButtons_[i] = button;
        auto* label = new PictureBox(QStringLiteral("通道%1").arg(i + 1), group);
        label->setObjectName(QStringLiteral("标签_通道%1").arg(i + 1));
        label->setGeometry(labelLeft[i], 24, 49, 20);
        label->setFont(uiFont(13));
        label->setCursor(Qt::PointingHandCursor);
        // Only the text colour is changed; the rest of the label's palette is kept.
        QPalette look = label->palette();
        look.setColor(QPalette::WindowText, QColor(81, 83, 88));
        label->setPalette(look);
        channelLabels_[i] = label;
    }

    auto* hint = makeLabel(page, QStringLiteral("标签4"),
                           QStringLiteral("如果频繁查询不出来结果，可以切换新通道"),
                           {18, 68, 240, 24}, uiFont(12));
    // The hint draws no background of its own, so the page's white shows behind it.
    hint->setAttribute(Qt::WA_TranslucentBackground);

    // Their pictures come after the first frame (showAboutPictures).
    aboutParcel_ = makeLabel(page, QStringLiteral("图片框4"), {}, {16, 112, 225, 247}, uiFont(12));
    aboutRoute_ = makeLabel(page, QStringLiteral("图片框5"), {}, {296, 112, 225, 247}, uiFont(12));

    auto* thanks = makeLabel(page, QStringLiteral("标签1"),
                             QStringLiteral("“感谢有你支持，「Morvane」有您将为变得更精彩！”"),
                             {16, 376, 504, 32}, uiFont(12, true));
    thanks->setAlignment(Qt::AlignCenter);
    setColours(thanks, kWhite);
}

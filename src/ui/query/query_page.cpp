/*
 * Builds the single-query page and wires it to the SingleQueryController. The waybill box and 查快递
 * start a query, and the controller's finished and failed signals bring back the result or the
 * failure text. The query button is disabled from a started query until either signal arrives. The
 * watch indicator, a coloured box with a caption, toggles the watch for the typed number and
 * repaints on watchedChanged. lookUpWatched asks the controller again after each edit, each result
 * or failure and each focus loss of the box.
 */
#include "ui/query/query_page.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>

#include "tracking/detail_summary.h"
#include "tracking/gbk_qstring.h"
#include "tracking/page_messages.h"
#include "tracking/watch_messages.h"
#include "ui/common/fonts.h"
#include "ui/common/pictures.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/timeline_list.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kWatchedColour(255, 80, 128);
const QColor kNotWatchedColour(192, 192, 192);

// Adding or removing may yield no message; then nothing is shown.
void present(MessagePresenter& presenter, const std::optional<UserMessage>& message) {
    if (message) presenter.show(*message);
}

}  // namespace

QueryPage::QueryPage(SingleQueryController& query, MessagePresenter& presenter,
                     TimelineList* timeline, QWidget* parent)
    : QWidget(parent), query_(query), presenter_(presenter), timeline_(timeline) {
    buildForm();
    // Without a timeline the page still runs queries but shows no history rows.
    if (timeline_) {
        timeline_->attachCarrier(carrier_, false);
        timeline_->addTemplate(timeTemplate_);
        timeline_->addTemplate(textTemplate_);
        timeline_->completeTemplates(0);
        // The same 15 and 20 that the detail window passes as its vertical and horizontal gaps.
        timeline_->build(0, 15, 20);
    }
    connect(queryButton_, &QPushButton::clicked, this, &QueryPage::runQuery);
    connect(waybillEdit_, &QLineEdit::returnPressed, this, &QueryPage::runQuery);
    // Every keystroke asks again whether the typed number is watched.
    connect(waybillEdit_, &QLineEdit::textChanged, this, &QueryPage::lookUpWatched);
    connect(indicatorBox_, &PictureBox::leftPressed, this, &QueryPage::toggleWatch);
    connect(indicatorLabel_, &PictureBox::leftPressed, this, &QueryPage::toggleWatch);
    connect(&query_, &SingleQueryController::watchedChanged, this, &QueryPage::showWatched);
    connect(&query_, &SingleQueryController::finished, this, &QueryPage::showOutcome);
    connect(&query_, &SingleQueryController::failed, this, &QueryPage::showFailure);
    // The box's focus loss is handled in eventFilter.
    waybillEdit_->installEventFilter(this);
}

void QueryPage::buildForm() {
    setColours(this, kWhite);
    auto* heading = makeLabel(this, QStringLiteral("标签2"), QStringLiteral("运单详情"),
                              {19, 57, 144, 32}, uiFont(16, true));
    setColours(heading, kWhite);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("外形框_反馈文本2"));
    frame->setGeometry(295, 24, 289, 33);
    // The frame draws a 1 px border around the grey waybill box, which sits 9 px in from its left
    // edge.
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(210,210,210); }"));

    waybillEdit_ = new QLineEdit(frame);
    waybillEdit_->setObjectName(QStringLiteral("编辑框_运单号"));
    waybillEdit_->setGeometry(9, 1, 272, 31);
    waybillEdit_->setFont(uiFont(15));
    waybillEdit_->setStyleSheet(QStringLiteral(
        "QLineEdit { color: rgb(47,47,47); background: rgb(230,230,230); border: none; }"));
    waybillEdit_->setAccessibleName(QStringLiteral("运单号"));

    queryButton_ = makeActionButton(this, QStringLiteral("超级按钮_单个查询"),
                                    QStringLiteral("查快递"), {602, 25, 96, 32});

    summaryLabel_ = makeLabel(this, QStringLiteral("标签_单个查询_简要"),
                              QStringLiteral("运单单号、所属公司、当前状态、客服电话"),
                              {24, 97, 964, 19}, uiFont(14, true));
    setColours(summaryLabel_, kWhite, QColor(128, 128, 128));

    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("画板1"));
    canvas->setGeometry(16, 153, 968, 377);

    carrier_ = new QWidget(canvas);
    carrier_->setObjectName(QStringLiteral("图片框列表载体"));
    carrier_->setGeometry(0, 0, 968, 377);
    setColours(carrier_, kWhite);

    timeTemplate_ = makeLabel(carrier_, QStringLiteral("标签列表时间1"), QStringLiteral("时间"),
                              {171, 12, 189, 32}, uiFont(17, true));
    setColours(timeTemplate_, QColor(255, 128, 0), kWhite);
    timeTemplate_->setAlignment(Qt::AlignCenter);

    textTemplate_ = makeLabel(carrier_, QStringLiteral("标签列表状态"),
                              QStringLiteral("快件站点信息"), {171, 50, 550, 83}, uiFont(15));
    setColours(textTemplate_, kWhite, QColor(128, 128, 128));
    textTemplate_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textTemplate_->setWordWrap(true);

    indicatorBox_ = new PictureBox(carrier_);
    indicatorBox_->setObjectName(QStringLiteral("图片框3"));
    indicatorBox_->setGeometry(727, 12, 32, 32);
    indicatorBox_->setPixmap(picture(QStringLiteral(":/pictures/page_watch.png"), QSize(24, 24)));
    indicatorBox_->setAlignment(Qt::AlignCenter);
    indicatorBox_->setCursor(Qt::PointingHandCursor);
    indicatorBox_->setAccessibleName(QStringLiteral("特别关注"));

    indicatorLabel_ = new PictureBox(QStringLiteral("特别关注"), carrier_);
    indicatorLabel_->setObjectName(QStringLiteral("标签_特别关注"));
    indicatorLabel_->setGeometry(759, 12, 64, 32);
    indicatorLabel_->setFont(uiFont(13));
    indicatorLabel_->setAlignment(Qt::AlignCenter);
    indicatorLabel_->setCursor(Qt::PointingHandCursor);
    setColours(indicatorLabel_, kWhite, QColor(81, 83, 88));
    // Only the caption is made a toggle with an accessible button role; the coloured box gets just
    // an accessible name.
    indicatorLabel_->makeToggle(QStringLiteral("特别关注"));
    // Starts as not watched until the controller reports otherwise.
    showWatched(false);
}

void QueryPage::runQuery() {
    // Busy does nothing, so a click during a running query is ignored; only Started disables the
    // button, which showOutcome or showFailure enable again.
    switch (query_.run(waybillEdit_->text())) {
        case SingleQueryController::Start::Started:
            queryButton_->setEnabled(false);
            break;
        case SingleQueryController::Start::NoNumber:
            presenter_.show(noNumberMessage());
            break;
        case SingleQueryController::Start::Busy:
            break;
    }
}

// Enter keeps the focus in the box, so no lost focus looks the number up.
void QueryPage::showOutcome(const SingleQueryOutcome& outcome, const QString& typedNumber) {
    queryButton_->setEnabled(true);
    // Refreshes the indicator for the number now in the box, which may differ from typedNumber if
    // it was edited during the query.
    lookUpWatched();
    if (timeline_)
        showHistory(*timeline_, timeTemplate_, textTemplate_, outcome.result.times,
                    outcome.result.contexts);
    // The summary uses the number as typed when the query started, not the box's current text.
    summaryLabel_->setText(querySummary(typedNumber, fromGbk(outcome.result.companyName)));
}

void QueryPage::showFailure(const std::string& message) {
    queryButton_->setEnabled(true);
    lookUpWatched();
    // The timeline and summary keep the previous query's result; only the message reports the
    // failure.
    presenter_.show(queryFailedMessage(message));
}

void QueryPage::lookUpWatched() { query_.lookUpWatched(waybillEdit_->text()); }

void QueryPage::toggleWatch() {
    // The controller decides between add and remove from the typed number; the indicator changes
    // through its watchedChanged signal, not here.
    const WatchToggle toggle = query_.toggleWatch(waybillEdit_->text());
    switch (toggle.action) {
        case WatchToggle::Action::NoNumber:
            presenter_.show(nothingQueriedMessage());
            break;
        case WatchToggle::Action::Add:
            present(presenter_, addWatchMessage(toggle.change));
            break;
        case WatchToggle::Action::Remove:
            present(presenter_, removeWatchMessage(toggle.change));
            break;
    }
}

void QueryPage::showWatched(bool watched) {
    QPalette look = indicatorBox_->palette();
    // Pink when watched, light grey otherwise; autofill must be on for the box's Window colour to
    // be painted.
    look.setColor(QPalette::Window, watched ? kWatchedColour : kNotWatchedColour);
    indicatorBox_->setPalette(look);
    indicatorBox_->setAutoFillBackground(true);
    indicatorLabel_->setText(watched ? QStringLiteral("已关注") : QStringLiteral("特别关注"));
    // Reports the checked state to accessibility tools only when it changes.
    indicatorLabel_->setPressedState(watched);
}

// A message box takes the focus only while it is up and then gives it back:
// the user has not left the waybill box, and looking the number up again
// would undo the state the watch toggle just gave the indicator.
bool QueryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == waybillEdit_ && event->type() == QEvent::FocusOut &&
        !QApplication::activeModalWidget())
        lookUpWatched();
    // The event is never consumed, so the box still handles its own focus loss.
    return QWidget::eventFilter(watched, event);
}

QList<QWidget*> QueryPage::tabOrder() const {
    // Tab goes from the box to the button to the caption; the coloured indicator box is left out.
    return {waybillEdit_, queryButton_, indicatorLabel_};
}

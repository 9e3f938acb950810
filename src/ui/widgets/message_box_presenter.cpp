/*
 * Shows a modal message box for a GBK-encoded text and title, with the program's icon mapped to
 * Qt's and the standard buttons given fixed captions from a table. showMessage builds the box
 * inside a lambda that holds copies of its arguments. It runs that lambda on the calling thread
 * when that is the application's thread or no application exists. From any other thread it queues
 * the lambda to the application's thread and blocks until the box closes.
 */
#include "ui/widgets/message_box_presenter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "tracking/gbk_qstring.h"
#include "tracking/visible_text.h"

namespace {

// Each of the four MessageIcon values has its own case; any other value falls through to NoIcon.
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

struct ButtonText {
    QMessageBox::StandardButton button;
    const char16_t* text;
};
constexpr ButtonText kButtonTexts[] = {{QMessageBox::Ok, u"确定"},
                                       {QMessageBox::Yes, u"是"},
                                       {QMessageBox::No, u"否"},
                                       {QMessageBox::Cancel, u"取消"}};

}  // namespace

void setChineseButtonTexts(QMessageBox& box) {
    // box.button returns null for a standard button the box lacks, so a box with only Ok renames
    // just that one and skips the rest.
    for (const ButtonText& caption : kButtonTexts)
        if (QAbstractButton* button = box.button(caption.button))
            button->setText(QString::fromUtf16(caption.text));
}

void MessageBoxPresenter::showMessage(const std::string& text, const std::string& title,
                                      MessageIcon icon) {
    auto show = [this, text, title, icon] {
        QMessageBox box(boxIcon(icon), visibleText(fromGbk(title)), QString(), QMessageBox::Ok,
                        parent_);
        // A failure text may be a service's raw answer or a file's name: show
        // it, never render it, its control characters as escapes.
        box.setTextFormat(Qt::PlainText);
        box.setText(visibleText(fromGbk(text), TextLines::Kept));
        setChineseButtonTexts(box);
        box.exec();
    };
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue onto, so the box is shown on
    // the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        show();
        return;
    }
    // The check above keeps this call off the application's own thread, where a blocking queued
    // call would deadlock. Elsewhere the worker waits here until box.exec returns.
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

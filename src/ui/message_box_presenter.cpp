/*
 * Shows one modal message box per message on the application's thread: directly when already on it
 * or when no application exists, otherwise through a blocking queued call from the worker.
 */
#include "ui/message_box_presenter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "ui/gbk_qstring.h"

namespace {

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
    // Reached only for a value outside the four listed icons.
    return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxPresenter::showMessage(const std::string& text, const std::string& title,
                                      MessageIcon icon) {
    auto show = [this, text, title, icon] {
        QMessageBox box(boxIcon(icon), fromGbk(title), QString(), QMessageBox::Ok, parent_);
        // A failure text may be a service's raw answer: show it, never render it.
        box.setTextFormat(Qt::PlainText);
        box.setText(fromGbk(text));
        box.exec();
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        show();
        return;
    }
    // The worker waits here until the box is closed; the lambda holds its own copies of text and
    // title, so they outlive the caller's arguments.
    QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

/*
 * Turns drag-and-drop events on registered widgets into lists of local file paths: the filter
 * accepts a drag only while it carries at least one local file, and on the drop emits filesDropped
 * with those paths.
 */
#include "ui/desktop/file_drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    // A drag with no data yields no paths, so it is not accepted.
    if (!data) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

FileDropTarget::FileDropTarget(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("拖放对象1"));
}

void FileDropTarget::registerOn(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            // Returning false leaves a drag without local files to the widget itself.
            if (localFiles(drag->mimeData()).isEmpty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = localFiles(drop->mimeData());
            if (paths.isEmpty()) return false;
            drop->acceptProposedAction();
            emit filesDropped(paths);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

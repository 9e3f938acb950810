#include "tracking/export_messages.h"

#include <QDir>

QString writeFailedText(const QString& path, const QString& reason) {
    QString text = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) text += u'\n' + reason;
    return text;
}

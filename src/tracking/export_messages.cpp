#include "tracking/export_messages.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

QString writeFailedText(const QString& path, const QString& reason) {
    QString text = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty()) text += u'\n' + reason;
    return text;
}

QString fileFaultReason(const QString& path, int error) {
    const QFileInfo target(path);
    if (target.isDir()) return QStringLiteral("这是一个文件夹");
    if (!target.absoluteDir().exists()) return QStringLiteral("文件夹不存在");
    if (error != 0) return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("写入失败");
}

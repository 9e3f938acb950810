/*
 * Builds the user-facing sentences for an export that was not written: the refusal for a link on
 * the path, and the general write failure, whose reason comes from fileFaultReason's checks of the
 * target.
 */
#include "tracking/export_messages.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

QString plantedLinkReason(OutputLink link) {
    // Foreign picks the sentence about another user's link; any other value gets the sentence
    // about a link in a folder others can write.
    const QString reason = link == OutputLink::Foreign
                               ? QStringLiteral("路径上有其他用户的符号链接，可能指向您的其他文件")
                               : QStringLiteral(
                                     "路径上的符号链接位于其他用户也能写入的文件夹中，"
                                     "可能是他人放置的");
    return reason + QStringLiteral("，为安全起见没有写入");
}

QString plantedLinkText(const QString& path, OutputLink link) {
    return writeFailedText(path, plantedLinkReason(link));
}

QString writeFailedText(const QString& path, const QString& reason) {
    QString text = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
    // An empty reason leaves the text a single line, with no trailing newline.
    if (!reason.isEmpty()) text += u'\n' + reason;
    return text;
}

QString fileFaultReason(const QString& path, int error) {
    const QFileInfo target(path);
    // Checked in this order, so a folder or a missing parent wins over errno; error 0 with neither
    // falls to the generic 写入失败.
    if (target.isDir()) return QStringLiteral("这是一个文件夹");
    if (!target.absoluteDir().exists()) return QStringLiteral("文件夹不存在");
    if (error != 0) return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("写入失败");
}

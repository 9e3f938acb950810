/*
 * Decides before an export whether a path can take the output, using stat and access on the path
 * and on its folder. sameFile compares two paths by device and inode, and the refusal check uses
 * it to keep an output off its own inputs.
 */
#include "tracking/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives nothing when stat fails. stat follows links, so a link is judged by the file it points to.
std::optional<struct stat> statOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return status;
}

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

}  // namespace

// A missing file on either side gives false, so an output that does not exist yet never matches an
// input.
bool sameFile(const QString& a, const QString& b) {
    const std::optional<struct stat> first = statOf(a);
    const std::optional<struct stat> second = statOf(b);
    return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

std::optional<QString> outputTargetRefusal(const QString& path, const QStringList& inputs) {
    const QString folder = QFileInfo(path).absolutePath();
    const std::optional<struct stat> folderStatus = statOf(folder);
    if (!folderStatus)
        return QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(folder));
    if (!S_ISDIR(folderStatus->st_mode))
        return QStringLiteral("%1 不是文件夹").arg(QDir::toNativeSeparators(folder));
    // A file can only be made in the folder when the folder allows both writing and searching
    // (W_OK | X_OK).
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("文件夹 %1 不允许写入").arg(QDir::toNativeSeparators(folder));
    // An existing target must be a writable file and not a folder. A target that does not exist
    // passes, because its folder has already been checked.
    if (const std::optional<struct stat> target = statOf(path)) {
        if (S_ISDIR(target->st_mode)) return QStringLiteral("这是一个文件夹");
        if (!writable(path)) return QStringLiteral("这个文件不允许写入");
    }
    // Checked after the folder checks. An input that does not exist never matches.
    for (const QString& input : inputs)
        if (sameFile(path, input))
            return QStringLiteral("它就是要读取的文件 %1").arg(QDir::toNativeSeparators(input));
    return std::nullopt;
}

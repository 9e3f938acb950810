// Whether a file may take an export: asked before any work, so a run of
// two hundred queries is never lost to a folder that is missing, a name
// that is a folder, or an output that would overwrite one of its own
// inputs. The window's 导出 CSV… and 导出 Excel… and the command line's
// --output ask the same.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Returns why `path` cannot take an output, in the user's words, or nothing
// when it can: its folder is missing, is no folder or may not be written,
// the path names a folder or a file that may not be written, or it is the
// same file (device and inode, through any link) as one of `inputs`.
std::optional<QString> outputTargetRefusal(const QString& path, const QStringList& inputs = {});

// Returns whether `a` and `b` are one file: both exist and share device
// and inode.
bool sameFile(const QString& a, const QString& b);

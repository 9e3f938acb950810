// The words of an export that could not be written, the same for the
// window's box and the command line.
#pragma once

#include <QString>

#include "files/output_file.h"

// Returns "无法写入文件：<path>", then the reason on a line of its own when
// there is one.
QString writeFailedText(const QString& path, const QString& reason = {});

// Returns why `path` could not be written, in the program's words where it
// knows them (a folder in its place, a missing folder), else as the system
// tells `error` (an errno value) in its own words; never a sentence of Qt's.
QString fileFaultReason(const QString& path, int error);

// Returns why `path` is not written: a link on the way that another user
// owns, or one in a folder others may write, which could lead the file
// anywhere the user may write.
QString plantedLinkText(const QString& path, OutputLink link);
// The same reason alone, for a message that names the path itself.
QString plantedLinkReason(OutputLink link);

// The words of imports that gave nothing: each file's path, the reason and
// what to do, the same for the window's box and the command line.
#pragma once

#include <QList>
#include <QString>

#include "batch/import_file.h"
#include "tracking/import_queue.h"

// Returns why a read ended in `fault`, as the user is told it.
QString importFaultReason(ImportFault fault);
// Returns what the user can do about `fault`.
QString importFaultAdvice(ImportFault fault);

// Returns one entry per file (its path, the reason, what to do), entries
// parted by a blank line; a text without a path is named 无法导入运单号.
// An import cut at the list's bound names the rows it left out.
QString unreadFilesText(const QList<UnreadFile>& files);

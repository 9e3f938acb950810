// The batch list's rows leaving the command: CSV through the writer of
// 导出 CSV…, an .xlsx workbook through that of 导出 Excel… (every column the
// list has, as they write it), or JSON Lines.
// A file is written under another name beside it and renamed over it once
// complete, so it is never seen half written. (Standard output takes rows
// as they are done: StandardOutputRows.)
#pragma once

#include <QString>
#include <vector>

#include "cli/invocation.h"
#include "tracking/parcel_state.h"

class QAbstractItemModel;

// Writes the first `rows` rows of the batch list `list`, whose records
// (BatchController::records) are `records`, in `format` to the file
// `path`. Returns the empty text when written, else
// what the user is told.
QString writeBatchOutput(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                         int rows, BatchFormat format, const QString& path);

/*
 * Writes the batch list to a file in the chosen format. CSV and .xlsx go through the list's export
 * writer, while JSON Lines are built here row by row and fed to the sink that writeOutputFile
 * hands in.
 */
#include "cli/batch_output.h"

#include <QAbstractItemModel>
#include <functional>
#include <string_view>

#include "cli/parcel_json.h"
#include "tracking/list_export.h"

namespace {

// Stops at the first piece the sink refuses and returns false, so no more lines are built after a
// failed write.
bool putJsonLines(const QAbstractItemModel& list, const std::vector<BatchRow>& records, int rows,
                  const PieceSink& put) {
    for (int r = 0; r < rows; ++r) {
        const QByteArray line = jsonLine(batchRowJson(list, records, r));
        if (!put({line.constData(), static_cast<std::size_t>(line.size())})) return false;
    }
    return true;
}

}  // namespace

QString writeBatchOutput(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                         int rows, BatchFormat format, const QString& path) {
    if (format == BatchFormat::Xlsx) return exportListFile(list, rows, ListFileFormat::Xlsx, path);
    if (format == BatchFormat::Csv) return exportListFile(list, rows, ListFileFormat::Csv, path);
    return writeOutputFile(
        path, [&](const PieceSink& put) { return putJsonLines(list, records, rows, put); });
}

#include "cli/batch_output.h"

#include <QAbstractItemModel>
#include <functional>
#include <string_view>

#include "cli/console.h"
#include "cli/parcel_json.h"
#include "tracking/list_export.h"

namespace {

bool putJsonLines(const QAbstractItemModel& list, const std::vector<BatchRow>& records, int rows,
                  const PieceSink& put) {
    for (int r = 0; r < rows; ++r) {
        const auto at = static_cast<std::size_t>(r);
        const QByteArray line =
            jsonLine(batchRowJson(listRowCells(list, r),
                                  deliveryStateOf(at < records.size() ? records[at] : BatchRow{})));
        if (!put({line.constData(), static_cast<std::size_t>(line.size())})) return false;
    }
    return true;
}

bool putText(const QAbstractItemModel& list, const std::vector<BatchRow>& records, int rows,
             BatchFormat format, const PieceSink& put) {
    return format == BatchFormat::JsonLines ? putJsonLines(list, records, rows, put)
                                            : putListCsv(list, rows, put);
}

}  // namespace

QString writeBatchOutput(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                         int rows, BatchFormat format, const QString& path) {
    if (format == BatchFormat::Xlsx) return exportListFile(list, rows, ListFileFormat::Xlsx, path);
    if (path.isEmpty()) {
        if (putText(list, records, rows, format, printOutBytes) && flushOut()) return {};
        return QStringLiteral("无法写入标准输出");
    }
    if (format == BatchFormat::Csv) return exportListFile(list, rows, ListFileFormat::Csv, path);
    return writeOutputFile(
        path, [&](const PieceSink& put) { return putJsonLines(list, records, rows, put); });
}

#include "cli/batch_output.h"

#include <QAbstractItemModel>
#include <QSaveFile>
#include <functional>
#include <string_view>

#include "cli/console.h"
#include "cli/parcel_json.h"
#include "tracking/export_messages.h"
#include "tracking/list_columns.h"
#include "tracking/list_export.h"

namespace {

using PieceSink = std::function<bool(std::string_view)>;

bool putJsonLines(const QAbstractItemModel& list, const std::vector<BatchRow>& records, int rows,
                  const PieceSink& put) {
    for (int r = 0; r < rows; ++r) {
        const auto at = static_cast<std::size_t>(r);
        const QByteArray line = jsonLine(batchRowJson(
            listRowCells(list, r), deliveryStateOf(at < records.size() ? records[at] : BatchRow{}),
            list.index(r, 0).data(static_cast<int>(ListRole::Arrival))));
        if (!put({line.constData(), static_cast<std::size_t>(line.size())})) return false;
    }
    return true;
}

bool putText(const QAbstractItemModel& list, const std::vector<BatchRow>& records, int rows,
             BatchFormat format, const PieceSink& put) {
    return format == BatchFormat::JsonLines ? putJsonLines(list, records, rows, put)
                                            : putListCsv(list, rows, put);
}

QString writeJsonLinesFile(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                           int rows, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return writeFailedText(path, file.errorString());
    const bool written = putJsonLines(list, records, rows, [&file](std::string_view piece) {
        return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
               static_cast<qint64>(piece.size());
    });
    if (!written || !file.commit()) return writeFailedText(path, file.errorString());
    return {};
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
    return writeJsonLinesFile(list, records, rows, path);
}

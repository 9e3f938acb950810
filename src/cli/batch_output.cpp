#include "cli/batch_output.h"

#include <QAbstractItemModel>
#include <QSaveFile>
#include <cerrno>
#include <functional>
#include <string_view>

#include "cli/parcel_json.h"
#include "tracking/export_messages.h"
#include "tracking/list_export.h"

namespace {

using PieceSink = std::function<bool(std::string_view)>;

bool putJsonLines(const QAbstractItemModel& list, const std::vector<BatchRow>& records, int rows,
                  const PieceSink& put) {
    for (int r = 0; r < rows; ++r) {
        const QByteArray line = jsonLine(batchRowJson(list, records, r));
        if (!put({line.constData(), static_cast<std::size_t>(line.size())})) return false;
    }
    return true;
}

QString writeJsonLinesFile(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                           int rows, const QString& path) {
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailedText(path, fileFaultReason(path, errno));
    const bool written = putJsonLines(list, records, rows, [&file](std::string_view piece) {
        return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
               static_cast<qint64>(piece.size());
    });
    if (!written || !file.commit()) return writeFailedText(path, fileFaultReason(path, errno));
    return {};
}

}  // namespace

QString writeBatchOutput(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                         int rows, BatchFormat format, const QString& path) {
    if (format == BatchFormat::Xlsx) return exportListFile(list, rows, ListFileFormat::Xlsx, path);
    if (format == BatchFormat::Csv) return exportListFile(list, rows, ListFileFormat::Csv, path);
    return writeJsonLinesFile(list, records, rows, path);
}

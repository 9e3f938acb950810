/*
 * Turns a list model's shown text into exports: tab-separated text and HTML for copies, CSV pieces
 * for files, streams and strings, and an xlsx table. A file export first checks the target with
 * outputTargetRefusal, then refuses a path whose links findOutputPlace or OutputFile finds unsafe,
 * and reports any failure in export_messages' words. An empty QString means the file was written.
 */
#include "tracking/list_export.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>

#include "files/output_file.h"
#include "sheets/csv_text.h"
#include "sheets/html_table.h"
#include "sheets/xlsx_writer.h"
#include "tracking/export_messages.h"
#include "tracking/output_target.h"

namespace {

// Uses the display text, so exports match what the list shows, including a proxy's replaced text
// such as FailedRowsShown's.
QString cellText(const QAbstractItemModel& rows, int row, int column) {
    return rows.data(rows.index(row, column), Qt::DisplayRole).toString();
}

int rowsTaken(const QAbstractItemModel& rows, int count) {
    // A negative count takes every row; otherwise it is capped at rowCount, so a count of 50 on 30
    // rows takes 30.
    return count < 0 ? rows.rowCount() : std::min(count, rows.rowCount());
}

QString writeXlsxFile(const QAbstractItemModel& rows, int count, const QString& path) {
    XlsxTable table;
    table.titles = listTitles(rows);
    table.rows = listRows(rows, count);
    // writeXlsx reports a failure as a non-empty error string, which is passed on as the reason.
    const std::string error = writeXlsx(QFile::encodeName(path).toStdString(), table);
    return error.empty() ? QString() : writeFailedText(path, QString::fromStdString(error));
}

}  // namespace

QString listTableText(const QAbstractItemModel& rows) {
    QString text;
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            if (c > 0) text += u'\t';
            QString cell = cellText(rows, r, c);
            for (QChar& ch : cell)
                if (ch == u'\t' || ch == u'\r' || ch == u'\n') ch = u' ';
            text += cell;
        }
        text += u'\n';
    }
    return text;
}

std::vector<std::string> listTitles(const QAbstractItemModel& rows) {
    std::vector<std::string> titles;
    for (int c = 0; c < rows.columnCount(); ++c)
        titles.push_back(
            rows.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    return titles;
}

std::vector<std::string> listRowCells(const QAbstractItemModel& rows, int row) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(rows.columnCount()));
    for (int c = 0; c < rows.columnCount(); ++c)
        cells.push_back(cellText(rows, row, c).toStdString());
    return cells;
}

std::vector<std::vector<std::string>> listRows(const QAbstractItemModel& rows, int count) {
    const int taken = rowsTaken(rows, count);
    std::vector<std::vector<std::string>> cells;
    cells.reserve(static_cast<std::size_t>(taken));
    for (int r = 0; r < taken; ++r) cells.push_back(listRowCells(rows, r));
    return cells;
}

bool putListCsv(const QAbstractItemModel& rows, int count,
                const std::function<bool(std::string_view)>& put) {
    // The byte-order mark leads the titles record. The first put that returns false stops the
    // loop, and false is passed on, so no later record is asked for.
    if (!put("\xEF\xBB\xBF" + csvRecord(listTitles(rows)))) return false;
    const int taken = rowsTaken(rows, count);
    for (int r = 0; r < taken; ++r)
        if (!put(csvRecord(listRowCells(rows, r)))) return false;
    return true;
}

std::string listCsvText(const QAbstractItemModel& rows) {
    std::string text;
    // Collects every row with a sink that never fails.
    putListCsv(rows, -1, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

QString outputLinkReason(const QString& path, uid_t user) {
    const OutputPlace place = findOutputPlace(QFile::encodeName(path).toStdString(), user);
    // Empty when the links are safe; otherwise the reason alone, for a message that names the path
    // itself.
    return place.link == OutputLink::Safe ? QString() : plantedLinkReason(place.link);
}

QString outputRefusal(const QString& path, uid_t user) {
    const OutputPlace place = findOutputPlace(QFile::encodeName(path).toStdString(), user);
    return place.link == OutputLink::Safe ? QString() : plantedLinkText(path, place.link);
}

QString writeOutputFile(const QString& path, const std::function<bool(const PieceSink&)>& fill) {
    // Opened with the effective user id, so the owners of links on the path are judged against the
    // running user.
    OutputFile file(QFile::encodeName(path).toStdString(), ::geteuid());
    if (file.link() != OutputLink::Safe) return plantedLinkText(path, file.link());
    const bool written =
        file.opened() && fill([&file](std::string_view piece) { return file.write(piece); });
    // commit is tried only after every piece was written; a failed commit is reported the same
    // way.
    if (!written || !file.commit())
        return writeFailedText(path, fileFaultReason(path, file.error()));
    return {};
}

QString exportListFile(const QAbstractItemModel& rows, int count, ListFileFormat format,
                       const QString& path) {
    // A target refused by outputTargetRefusal is reported before anything is opened.
    if (const std::optional<QString> refusal = outputTargetRefusal(path))
        return writeFailedText(path, *refusal);
    if (format == ListFileFormat::Csv)
        return writeOutputFile(path,
                               [&](const PieceSink& put) { return putListCsv(rows, count, put); });
    // The xlsx path gets its own link check, since writeXlsx is given a path name rather than an
    // OutputFile.
    if (QString refusal = outputRefusal(path); !refusal.isEmpty()) return refusal;
    return writeXlsxFile(rows, count, path);
}

std::string listHtmlTable(const std::vector<std::vector<std::string>>& rows) {
    return htmlTable(rows);
}

ListCopy listCopy(const QAbstractItemModel& rows, bool titled) {
    ListCopy copy;
    if (titled) {
        QStringList titles;
        for (const std::string& title : listTitles(rows)) titles << QString::fromStdString(title);
        copy.text = titles.join(u'\t') + u'\n';
    }
    copy.text += listTableText(rows);
    // HTML is built only up to kMostRichCopyRows rows; a larger copy carries the plain text alone.
    if (rows.rowCount() <= kMostRichCopyRows) {
        std::vector<std::vector<std::string>> cells = listRows(rows);
        // With titles, the header row also goes first in the HTML, matching the text.
        if (titled) cells.insert(cells.begin(), listTitles(rows));
        copy.html = QString::fromStdString(listHtmlTable(cells));
    }
    return copy;
}

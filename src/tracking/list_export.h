// A list's rows as they leave the program: the texts of a model's cells as
// the list shows them, the table text that 复制全部 copies, and the files
// of 导出 CSV… and 导出 Excel…; the window's list menu and the command
// line's batch output both write through these.
#pragma once

#include <unistd.h>

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractItemModel;

// Returns every row of the model as the list shows it: cells separated by
// tabs, rows ended by LF. A tab or line break inside a cell becomes a blank,
// so a spreadsheet still reads one row per line.
QString listTableText(const QAbstractItemModel& rows);

// Returns the column titles of the model, UTF-8.
std::vector<std::string> listTitles(const QAbstractItemModel& rows);
// Returns the cells of row `row` as the list shows them, UTF-8.
std::vector<std::string> listRowCells(const QAbstractItemModel& rows, int row);
// Returns the cells of the first `count` rows (every row when negative or
// past the end), UTF-8.
std::vector<std::vector<std::string>> listRows(const QAbstractItemModel& rows, int count = -1);

// Hands the CSV file of the first `count` rows (every row when negative) to
// `put` piece by piece: a UTF-8 byte-order mark with the column titles,
// then one record per row as the list shows it; a field a spreadsheet
// would run as a formula begins with "'". Stops at the first piece `put`
// refuses; returns whether every piece was taken.
bool putListCsv(const QAbstractItemModel& rows, int count,
                const std::function<bool(std::string_view)>& put);
// Returns the CSV file of every row, as putListCsv writes it.
std::string listCsvText(const QAbstractItemModel& rows);

// Returns `rows` (UTF-8 cells) as an HTML table whose cells a spreadsheet
// keeps as text, for a copy's rich side.
std::string listHtmlTable(const std::vector<std::vector<std::string>>& rows);

// A list copied whole: its text as listTableText gives it and, up to
// kMostRichCopyRows rows, the same rows as listHtmlTable's table. A larger
// copy is text alone: its table would take a gigabyte for a full list
// (some sixty bytes of markup a cell, twice over as a QString).
struct ListCopy {
    QString text;
    QString html;  // empty past kMostRichCopyRows
};
constexpr int kMostRichCopyRows = 65536;

// Returns the copy of every row of the model, the column titles first when
// `titled`.
ListCopy listCopy(const QAbstractItemModel& rows, bool titled);

enum class ListFileFormat { Csv, Xlsx };

using PieceSink = std::function<bool(std::string_view)>;

// Returns why the output file `path` is refused: a link on the way that
// the user `user` did not make, or one in a folder others may write
// (files/output_file.h); empty when it is not.
QString outputRefusal(const QString& path, uid_t user = ::geteuid());
// The same reason alone (empty when the path is not refused), for a
// message that names the path itself.
QString outputLinkReason(const QString& path, uid_t user = ::geteuid());

// Writes to the file `path` the pieces `fill` hands to its sink: under
// another name beside it, taking its name once complete, never through a
// planted link. Returns the empty text when written, else what the user is
// told.
QString writeOutputFile(const QString& path, const std::function<bool(const PieceSink&)>& fill);

// Writes the first `count` rows (every row when negative) to the file
// `path`: CSV as putListCsv gives it, or an .xlsx workbook of the column
// titles and the rows, every cell text. The file is written under another
// name beside it and takes its name once complete, never through a planted
// link (outputRefusal); a target that outputTargetRefusal refuses is not
// touched. Returns the empty text when written, else what the user is told.
QString exportListFile(const QAbstractItemModel& rows, int count, ListFileFormat format,
                       const QString& path);

// A list's CSV one record at a time, for an output that streams rows as
// they are done. A file keeps the form spreadsheets want (byte-order mark,
// CR LF, as 导出 CSV… writes it); a pipe gets plain UTF-8 with LF, which
// the tools on its other end read.
#pragma once

#include <string>

class QAbstractItemModel;

enum class CsvForm {
    Spreadsheet,  // a UTF-8 byte-order mark first, records ended by CR LF
    Plain,        // no mark, records ended by LF
};

// Returns the record of the column titles, with the mark when the form
// has one.
std::string listCsvTitles(const QAbstractItemModel& rows, CsvForm form);
// Returns the record of row `row` as the list shows it; a field a
// spreadsheet would run as a formula begins with "'".
std::string listCsvRow(const QAbstractItemModel& rows, int row, CsvForm form);

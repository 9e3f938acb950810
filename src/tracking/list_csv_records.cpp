/*
 * Produces the list's CSV one record at a time with csvRecord and the export's titles and cells,
 * then adapts the line end and the mark to the form.
 */
#include "tracking/list_csv_records.h"

#include "sheets/csv_text.h"
#include "tracking/list_export.h"

namespace {

std::string inForm(std::string record, CsvForm form) {
    // Only in the plain form, the CR of a trailing CR LF is erased, leaving LF.
    if (form == CsvForm::Plain && record.ends_with("\r\n")) record.erase(record.size() - 2, 1);
    return record;
}

}  // namespace

std::string listCsvTitles(const QAbstractItemModel& rows, CsvForm form) {
    const std::string record = inForm(csvRecord(listTitles(rows)), form);
    // Only the spreadsheet form's titles record gets the byte-order mark; row records never do.
    return form == CsvForm::Spreadsheet ? "\xEF\xBB\xBF" + record : record;
}

std::string listCsvRow(const QAbstractItemModel& rows, int row, CsvForm form) {
    return inForm(csvRecord(listRowCells(rows, row)), form);
}

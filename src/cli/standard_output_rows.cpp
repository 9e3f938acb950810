/*
 * Writes the batch list's rows to standard output one at a time and remembers how many are out, so
 * each writeUpTo call adds only the new ones. begin puts the CSV titles once before any row. put
 * converts the text for a terminal, writes and flushes it, and records whether a failure came from
 * a closed pipe.
 */
#include "cli/standard_output_rows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <cerrno>

#include "cli/console.h"
#include "cli/parcel_json.h"
#include "tracking/list_export.h"
#include "tracking/visible_text.h"

namespace {

CsvForm formOfStandardOutput() {
    struct stat status {};
    // A regular file gets the spreadsheet form; a pipe, a terminal or a failed fstat gets the
    // plain form.
    return ::fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode) ? CsvForm::Spreadsheet
                                                                           : CsvForm::Plain;
}

}  // namespace

StandardOutputRows::StandardOutputRows(const QAbstractItemModel& list,
                                       const std::vector<BatchRow>& records, BatchFormat format)
    : list_(list),
      records_(records),
      format_(format),
      form_(formOfStandardOutput()),
      terminal_(::isatty(STDOUT_FILENO) == 1) {}

bool StandardOutputRows::put(const std::string& bytes) {
    const QByteArray shown =
        terminal_ ? visibleText(QString::fromStdString(bytes), TextLines::Kept).toUtf8()
                  : QByteArray::fromStdString(bytes);
    // errno is cleared so that an EPIPE left from earlier cannot mark the reader as gone.
    errno = 0;
    if (printOutBytes({shown.constData(), static_cast<std::size_t>(shown.size())}) && flushOut())
        return true;
    readerGone_ = errno == EPIPE;
    return false;
}

bool StandardOutputRows::begin() {
    if (begun_) return true;
    begun_ = true;
    return format_ != BatchFormat::Csv || put(listCsvTitles(list_, form_));
}

bool StandardOutputRows::writeUpTo(int rows) {
    if (!begin()) return false;
    // Also bounded by the model's row count, so asking for more rows than the list holds writes
    // only those that exist. A failed row does not advance written_, so the next call tries it
    // again.
    for (; written_ < rows && written_ < list_.rowCount(); ++written_) {
        const std::string line =
            format_ == BatchFormat::Csv
                ? listCsvRow(list_, written_, form_)
                : jsonLine(batchRowJson(list_, records_, written_)).toStdString();
        if (!put(line)) return false;
    }
    return true;
}

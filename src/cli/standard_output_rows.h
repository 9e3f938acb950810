// The batch list's rows on standard output as they are done, in the list's
// order, each flushed at once: `| head -1` answers after the first row, and
// a stop leaves what was printed a whole CSV or JSON Lines text. CSV keeps
// the spreadsheet form (byte-order mark, CR LF) when standard output is a
// file, and is plain UTF-8 with LF on a pipe or a terminal; on a terminal
// a row's control characters are shown as escapes.
#pragma once

#include <vector>

#include "cli/invocation.h"
#include "tracking/list_csv_records.h"
#include "tracking/parcel_state.h"

class QAbstractItemModel;

class StandardOutputRows {
  public:
    // `records` are the list's (BatchController::records), read as rows are
    // written. `format` is CSV or JSON Lines.
    StandardOutputRows(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                       BatchFormat format);

    // Writes what comes before the rows (CSV's titles) unless written.
    bool begin();
    // Writes the rows not written yet up to the first `rows`, after what
    // comes before them. Returns false when standard output took them not;
    // readerGone() then tells whether its reader closed it.
    bool writeUpTo(int rows);
    bool readerGone() const { return readerGone_; }
    int written() const { return written_; }

  private:
    bool put(const std::string& bytes);

    const QAbstractItemModel& list_;
    const std::vector<BatchRow>& records_;
    BatchFormat format_;
    CsvForm form_;
    bool terminal_;
    bool begun_ = false;
    int written_ = 0;
    bool readerGone_ = false;
};

// Reading a file dropped on the batch list, or any import, so that nothing
// it holds can end the program, stall the imports behind it or go unsaid:
// only regular files are read, their size checked before reading, the
// reading watched for progress, and every failure of a reader comes back
// as a fault the window words as a box.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_row.h"

enum class ImportFault {
    None,
    Missing,      // no such file
    NotAFile,     // a folder, a FIFO, a device
    Unopenable,   // no permission, or the system refused to read it
    TooLarge,     // over kLargestDroppedFile, or past a reader's bounds
    Unsupported,  // an old binary .xls, an image, a zip that is no workbook
    NoSheet,      // a workbook without a worksheet
    Damaged,      // a workbook whose parts are not well-formed
    OutOfMemory,  // a reader ran out of memory
    Stalled,      // no progress for a while (set by the queue), or stopped
    OverBudget,   // still reading when kImportBudget was spent
    NoWaybill,    // read, but no waybill in it
    CutAtZero,    // rows read up to a zero byte; what follows it was left out
    ListFull      // rows past the batch list's bound left out (set by the queue)
};

// The largest dropped file that is read; a larger one is refused by its size.
constexpr std::size_t kLargestDroppedFile = std::size_t{128} << 20;

struct ImportOutcome {
    std::vector<std::string> rows;  // GBK
    // With CutAtZero the rows before the zero are there; with any other
    // fault there are none.
    ImportFault fault = ImportFault::None;
};

// The longest the reading of one file may take, its parsing included; a
// reading past it ends as OverBudget.
constexpr std::chrono::seconds kImportBudget{20};

// How far the reading of one import got, for a watcher on another thread:
// the time of its last progress, and whether it still waits on the file.
// The watcher may also ask the reading to stop; the reading itself ends
// once its time budget is spent. The readers ask shouldEnd() every few
// milliseconds of work, and a reading that should end ends as Stalled (or
// OverBudget).
//
// Its clocks (the last progress and the budget) start with the reading,
// not before: an import waiting for a reader's thread neither stalls nor
// spends its budget. A stream (standard input) is read without clocks: it
// ends at its end or when stopped.
class ImportProgress {
  public:
    using Clock = std::chrono::steady_clock;
    // Starts the reading's clocks at `now`: no progress yet, and it must
    // end by `now` plus the budget.
    void start(Clock::time_point now = Clock::now()) {
        last_ = now.time_since_epoch().count();
        deadline_ = last_ + budget_;
        timed_ = true;
        started_ = true;
    }
    // Starts a reading that no clock ends.
    void startUntimed() {
        timed_ = false;
        started_ = true;
    }
    // Notes that a piece was read, or parsed.
    void advance() { last_ = Clock::now().time_since_epoch().count(); }
    // Notes that the file is read and parsed (or was never to be): no
    // wait is left.
    void finish() { finished_ = true; }
    // Returns true when the reading started with clocks, still waits and
    // has made no progress for `limit` by `now`.
    bool stalled(Clock::duration limit, Clock::time_point now = Clock::now()) const {
        return started_ && timed_ && !finished_ &&
               now.time_since_epoch().count() - last_ >= limit.count();
    }

    // Asks the reading to end soon; callable from any thread.
    void requestStop() { stopRequested_ = true; }
    // Returns true once requestStop() was called.
    bool stopRequested() const { return stopRequested_; }
    // Sets how long the whole reading may take from start() on;
    // kImportBudget unless set.
    void setBudget(Clock::duration budget) { budget_ = budget.count(); }
    // Returns true when a reading with clocks has spent its budget by `now`.
    bool budgetSpent(Clock::time_point now = Clock::now()) const {
        return started_ && timed_ && now.time_since_epoch().count() >= deadline_;
    }
    // Returns true when the reading should end: a stop was asked for, or
    // its budget is spent by `now`.
    bool shouldEnd(Clock::time_point now = Clock::now()) const {
        return stopRequested_ || budgetSpent(now);
    }

  private:
    std::atomic<Clock::rep> last_ = 0;
    std::atomic<Clock::rep> deadline_ = 0;
    std::atomic<Clock::rep> budget_ = Clock::duration(kImportBudget).count();
    std::atomic<bool> started_ = false;
    std::atomic<bool> timed_ = true;
    std::atomic<bool> finished_ = false;
    std::atomic<bool> stopRequested_ = false;
};

// Returns the outcome of `read` with any exception it throws as a fault:
// out of memory as OutOfMemory, a length error as TooLarge, any other as
// Damaged.
ImportOutcome guardedImport(const std::function<ImportOutcome()>& read);

// Returns the rows of the file at `path` (a native file name): a workbook's
// first worksheet or its text, each read by the table rules; a fault when
// it cannot be read or gives no waybill. Guarded as guardedImport. Starts
// the clocks of `progress`, marks it as it reads and parses, ends as
// Stalled once stopped and as OverBudget once its budget is spent, and
// marks it finished once all is done.
ImportOutcome readImportFile(const std::string& path, ImportProgress& progress);

// The most lines holding text that a stream may give: a sheet's rows. A
// stream past it is TooLarge as soon as it is seen, not at its end.
constexpr std::size_t kMostStreamLines = kMostSheetRows;

// Returns the rows of what the stream `descriptor` gives up to its end (a
// pipe, a terminal, a redirected file: standard input), read by the same
// rules and bounds as a file's bytes: more than kLargestDroppedFile bytes
// or kMostStreamLines lines is TooLarge. A stream is read without clocks
// (a producer may take its time), so it ends at its end or when the
// reading is asked to stop (Stalled). Guarded as guardedImport; marks
// `progress` as it reads and finished once all is done.
ImportOutcome readImportStream(int descriptor, ImportProgress& progress);

// Returns the rows of a text the program holds already (the import
// window's box, a paste; GBK), read by the table rules within the bounds
// of a file's text: past a sheet's bounds it is TooLarge. Asks `progress`
// whether to go on as a file's reading does; the clocks are the caller's.
ImportOutcome readImportText(std::string_view gbkText, ImportProgress& progress);

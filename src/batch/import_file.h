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
#include <vector>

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
    Stalled,      // no progress for a while (set by the queue), over budget or stopped
    NoWaybill,    // read, but no waybill in it
    CutAtZero     // rows read up to a zero byte; what follows it was left out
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
// reading past it ends as Stalled.
constexpr std::chrono::seconds kImportBudget{20};

// How far the reading of one import got, for a watcher on another thread:
// the time of its last progress, and whether it still waits on the file.
// The watcher may also ask the reading to stop; the reading itself ends
// once its time budget is spent. The readers ask shouldEnd() every few
// milliseconds of work, and a reading that should end ends as Stalled.
class ImportProgress {
  public:
    using Clock = std::chrono::steady_clock;
    ImportProgress()
        : last_(Clock::now().time_since_epoch().count()),
          deadline_(last_ + Clock::duration(kImportBudget).count()) {}
    // Notes that a piece was read, or parsed.
    void advance() { last_ = Clock::now().time_since_epoch().count(); }
    // Notes that the file is read and parsed (or was never to be): no
    // wait is left.
    void finish() { finished_ = true; }
    // Returns true when the reading still waits and has made no progress
    // for `limit` by `now`.
    bool stalled(Clock::duration limit, Clock::time_point now = Clock::now()) const {
        return !finished_ && now.time_since_epoch().count() - last_ >= limit.count();
    }

    // Asks the reading to end soon; callable from any thread.
    void requestStop() { stopRequested_ = true; }
    // Returns true once requestStop() was called.
    bool stopRequested() const { return stopRequested_; }
    // Sets how long the whole reading may take from startBudget() on;
    // kImportBudget unless set.
    void setBudget(Clock::duration budget) { budget_ = budget.count(); }
    // Starts the reading's time: it must end by `now` plus the budget.
    // readImportFile calls it as it begins; until then the budget counts
    // from construction.
    void startBudget(Clock::time_point now = Clock::now()) {
        deadline_ = now.time_since_epoch().count() + budget_;
    }
    // Returns true when the reading should end: a stop was asked for, or
    // its budget is spent by `now`.
    bool shouldEnd(Clock::time_point now = Clock::now()) const {
        return stopRequested_ || now.time_since_epoch().count() >= deadline_;
    }

  private:
    std::atomic<Clock::rep> last_;
    std::atomic<Clock::rep> deadline_;
    std::atomic<Clock::rep> budget_ = Clock::duration(kImportBudget).count();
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
// the budget of `progress`, marks it as it reads and parses, ends as
// Stalled once it should end, and marks it finished once all is done.
ImportOutcome readImportFile(const std::string& path, ImportProgress& progress);

// Returns the rows of what the stream `descriptor` gives up to its end (a
// pipe, a terminal, a redirected file: standard input), read by the same
// rules, bounds and budget as a file's bytes: more than kLargestDroppedFile
// bytes is TooLarge, and a stream still open when the reading should end
// (stopped, or its budget spent) is Stalled, so the reading always ends.
// Guarded as guardedImport; starts the budget of `progress`, marks it as it
// reads and finished once all is done.
ImportOutcome readImportStream(int descriptor, ImportProgress& progress);

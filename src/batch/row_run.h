// The batch run and the tracking pass: one worker thread goes through a list
// of waybill numbers, one query at a time, and reports every row to a
// listener. Neither knows any list: each report carries the row's record
// and outcome, and the list that shows the row places them in its columns.
//
// Both share one row loop; what differs is data (RunRules in row_run.cpp):
// the batch run passes over rows that already have a company and keeps its
// records in the state's batchRows; the tracking pass queries every row,
// keeps records of its own and stores each new history (a history that
// could not be stored is reported, so the list keeps what is stored). A
// batch run keeps the records of the rows it passes over, so each row's
// record is always that row's own.
//
// Each row's query reads the state's channel afresh, takes its lock through
// queryIntoBatchRow, and is followed by a pause on the worker (kRowPause),
// which spaces the queries out for the services while the window thread
// stays free all along. A row passed over costs no query and no pause.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch/state_counters.h"
#include "core/query_records.h"
#include "core/query_state.h"
#include "core/service_hosts.h"
#include "http/request_failure.h"
#include "store/watch_store.h"

inline constexpr std::chrono::milliseconds kRowPause{100};

// A batch list row as the run found it when it started.
struct BatchRunRow {
    std::string waybill;  // column 1
    std::string company;  // column 2; a filled one means queried before
};

// The outcome of one queried row, copied under the query lock.
struct RowReport {
    std::size_t row = 0;  // from 1, in the run's own numbering
    std::string waybill;
    bool ok = false;
    // Why the row's service could not be asked; no fault when it answered
    // (ok, or without steps). A failed row is never stored.
    RequestFailure failure;
    BatchRow record;       // the row's record; blank when the query failed
    TrackResult result;    // currentResult as the query left it, also on failure
    StateCounters counts;  // the run's rows counted after this one
    // Why a tracking pass could not store the row's new history (the list
    // then keeps what is stored); fault None otherwise.
    WriteFailure storeFailure;
};

// How a run ended: stopped before its last row, or through; `rows` is how
// many it was given.
struct RunEnd {
    bool stopped = false;
    std::size_t rows = 0;

    bool operator==(const RunEnd&) const = default;
};

// Called on the worker, in this order per run:
// rowStarted and rowDone for each queried row, then runDone once.
class RowRunListener {
  public:
    virtual ~RowRunListener() = default;
    // The query of row `row` (from 1) is about to start.
    virtual void rowStarted(std::size_t row) = 0;
    virtual void rowDone(RowReport report) = 0;
    virtual void runDone(RunEnd end) = 0;
};

struct RowRunSettings {
    ServiceHosts hosts;
    std::chrono::milliseconds pause = kRowPause;
    // Set to true from any thread to end the run before its next row: the
    // row being queried is finished and reported, the rows after it are not
    // touched, and runDone says it stopped.
    std::shared_ptr<std::atomic<bool>> stopRequest;
    // Spends the pause after a queried row; tests pass one that records.
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds length) {
        std::this_thread::sleep_for(length);
    };
};

// Worker body of a batch run over the rows the list held when it started.
void runBatch(QueryState& state, const std::vector<BatchRunRow>& rows,
              const RowRunSettings& settings, RowRunListener& listener);

// Worker body of a tracking pass over the numbers the watch list held when
// it started. Every new history is stored under the number queried, through
// a writer of the pass's own.
void runTrackingPass(QueryState& state, const WatchStore& store,
                     const std::vector<std::string>& waybills, const RowRunSettings& settings,
                     RowRunListener& listener);

// The life of batchRows (core/query_state.h), which belongs to the batch run.
//
// Two window actions set it: the start of a batch run (a record per batch
// list row) and 清 空 (no records, and currentResult's steps
// emptied). Both wait for queryLock on a worker, since the window thread
// never waits for a running query. 清 空 is disabled while a run is going,
// so the only two that can wait at once are a clear and a run clicked after
// it; when the run's start reaches the lock first, the clear has nothing
// left to clear and does nothing. A clear therefore carries the number of
// run starts seen when it was clicked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Gives batchRows one record per batch list row: row i keeps the record it
// has when keepRecord[i] (a row with a company, which the run passes over
// and whose record the run that filled it left), every other row gets a
// blank one; takes queryLock. Called by the batch run when it starts.
void startBatchRecords(const std::vector<bool>& keepRecord);

// Returns the number of batch runs started so far; needs no lock.
std::uint64_t batchRunsStarted();

// Empties batchRows and the steps of currentResult under queryLock, unless a
// batch run started after `runsSeen` was read. Blocks while a query runs.
void releaseBatchRecords(std::uint64_t runsSeen);

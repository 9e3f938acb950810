// The life of a QueryState's batchRows, which belong to the batch run.
//
// Two actions set them: the start of a batch run (a record per batch list
// row) and 清 空 (no records, and currentResult's steps emptied). Both
// wait for the query lock on a worker, since the window thread never waits
// for a running query. 清 空 is refused while a run is going, so the only
// two that can wait at once are a clear and a run asked for after it; when
// the run's start reaches the lock first, the clear has nothing left to
// clear and does nothing. A clear therefore carries the number of run
// starts seen when it was asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "core/query_state.h"

// Gives batchRows one record per batch list row: row i keeps the record it
// has when keepRecord[i] (a row with a company, which the run passes over
// and whose record the run that filled it left), every other row gets a
// blank one; takes the lock. Called by the batch run when it starts.
void startBatchRecords(QueryState& state, const std::vector<bool>& keepRecord);

// Empties batchRows and the steps of currentResult under the lock, unless a
// batch run started after `runsSeen` (batchRunStarts) was read. Blocks
// while a query runs.
void releaseBatchRecords(QueryState& state, std::uint64_t runsSeen);

// The window thread's own copies of what the queries left behind. Workers
// hand every outcome over as a copy taken under the query lock, so the detail
// window reads these without ever waiting for a running query.
//
// Invariants (window thread only):
//  1. lastResult is currentResult as the last query (single, batch row or
//     tracking-pass row) left it, in the order their outcomes reached the
//     window thread.
//  2. batchRecords[r] is the record the last batch run left for batch list
//     row r (from 0): one blank record per row when a run starts, filled when
//     that row's query succeeds. A tracking pass never writes it.
//  3. clearBatchList empties batchRecords and lastResult's steps.
#pragma once

#include <vector>

#include "core/query_records.h"

struct ResultCopies {
    TrackResult lastResult;
    std::vector<BatchRow> batchRecords;
};

// Entry points that run one query under the state's lock and copy its
// outcome out. Call them on a worker thread: they block for the query's
// requests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/query_records.h"
#include "core/query_state.h"
#include "core/service_hosts.h"
#include "http/request_failure.h"

struct SingleQueryOutcome {
    int status = 0;           // 1 success, 0 failure
    std::string message;      // the failure text to show (channel 2 only)
    TrackResult result;       // currentResult as the query left it
    std::string historyText;  // buildHistoryText of result; empty on failure
    // On failure: why the service could not be asked; no fault when it
    // answered without steps.
    RequestFailure failure;
};

// Returns the outcome of one query of `channel` (1 to 3) for `waybill`.
// Takes the state's lock for the query and the copy. A channel outside 1 to
// 3 fails with an empty message and runs nothing.
SingleQueryOutcome runQueryLocked(QueryState& state, ChannelId channel, const std::string& waybill,
                                  const ServiceHosts& hosts);

// What a batch-row query leaves, copied under the lock: the row's record
// (blank when the query failed and the row was blank) and currentResult as
// the query left it, also on failure.
struct BatchRowCopies {
    BatchRow record;
    TrackResult result;
    RequestFailure failure;  // as SingleQueryOutcome's
};

// Returns true when the query of `channel` for `waybill` succeeded and row
// `row` (counted from 1) of `records` now holds its outcome: number,
// company, history text, duration and latest step, filled in that order.
// Returns false, leaving the row as it was, on failure, for a channel
// outside 1 to 3 or a row that does not exist (then nothing is queried and
// `copies` is not written). `records` is the state's batchRows for a batch
// run and the pass's own records for a tracking pass; it is read and
// written under the state's lock, as is `copies` when given.
bool queryIntoBatchRow(QueryState& state, ChannelId channel, const std::string& waybill,
                       std::vector<BatchRow>& records, std::size_t row, const ServiceHosts& hosts,
                       BatchRowCopies* copies = nullptr);

/*
 * Runs one channel query while holding the shared state's lock, then copies what it left in
 * currentResult into a standalone outcome or a batch row. runChannel only dispatches on the
 * channel number. Both entry points lock before calling it and copy before releasing the lock,
 * because the next query overwrites currentResult.
 */
#include "core/query_runs.h"

#include <mutex>

#include "core/channels.h"
#include "core/duration_text.h"
#include "core/history_text.h"

namespace {

// Returns the channel's status; `message` receives channel 2's message and
// `failure` why the service could not be asked. Caller holds the state's
// lock.
int runChannel(QueryState& state, ChannelId channel, const std::string& waybill,
               std::string& message, const ServiceHosts& hosts, RequestFailure& failure) {
    switch (channel) {
        case 1:
            return queryChannel1(state, waybill, hosts, &failure);
        case 2:
            return queryChannel2(state, waybill, message, hosts, &failure);
        case 3:
            return queryChannel3(state, waybill, hosts, &failure);
        default:
            return 0;
    }
}

}  // namespace

SingleQueryOutcome runQueryLocked(QueryState& state, ChannelId channel, const std::string& waybill,
                                  const ServiceHosts& hosts) {
    SingleQueryOutcome outcome;
    // The lock is taken before dispatching because the channel functions write currentResult.
    const std::lock_guard<std::mutex> lock(state.lock);
    outcome.status = runChannel(state, channel, waybill, outcome.message, hosts, outcome.failure);
    // The result is copied even on failure, so the caller sees whatever the query left behind.
    outcome.result = state.currentResult;
    if (outcome.status == 1) outcome.historyText = buildHistoryText(state.currentResult);
    return outcome;
}

bool queryIntoBatchRow(QueryState& state, ChannelId channel, const std::string& waybill,
                       std::vector<BatchRow>& records, std::size_t row, const ServiceHosts& hosts,
                       BatchRowCopies* copies) {
    // The lock comes before the row check, so `records`, which may be state.batchRows, is only
    // read while the lock is held.
    const std::lock_guard<std::mutex> lock(state.lock);
    // This is a reference, so reads after runChannel see the result that query just wrote.
    const TrackResult& currentResult = state.currentResult;
    if (row < 1 || row > records.size()) return false;
    std::string ignoredMessage;
    RequestFailure failure;
    const bool ok = runChannel(state, channel, waybill, ignoredMessage, hosts, failure) == 1;
    // Rows count from 1, so list row 3 is records[2].
    BatchRow& target = records[row - 1];
    if (ok) {
        target.waybillNumber = waybill;
        target.companyName = currentResult.companyName;
        target.historyText = buildHistoryText(currentResult);
        const std::vector<std::string>& times = currentResult.times;
        // Times run newest first, so front is the newest and back the oldest. A single step gives
        // a zero span, which comes back empty.
        target.durationText =
            times.empty() ? std::string() : durationText(times.front(), times.back());
        // The latest step is read back from the history text just built, not from currentResult.
        target.latestStepText = latestStepText(target.historyText);
    }
    // Copies are written on failure too, holding the row as it stood before the query.
    if (copies) *copies = BatchRowCopies{target, currentResult, failure};
    return ok;
}

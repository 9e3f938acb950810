/*
 * Sets up and empties a QueryState's batch records under its lock; a clear whose remembered
 * run-start count no longer matches batchRunStarts does nothing.
 */
#include "batch/batch_records.h"

#include <mutex>

void startBatchRecords(QueryState& state, const std::vector<bool>& keepRecord) {
    const std::lock_guard<std::mutex> lock(state.lock);
    state.batchRows.resize(keepRecord.size());
    for (std::size_t i = 0; i < keepRecord.size(); ++i)
        if (!keepRecord[i]) state.batchRows[i] = BatchRow{};
    // Bumped under the lock, so a clear waiting behind this start sees the new count.
    ++state.batchRunStarts;
}

void releaseBatchRecords(QueryState& state, std::uint64_t runsSeen) {
    const std::lock_guard<std::mutex> lock(state.lock);
    if (state.batchRunStarts.load() != runsSeen) return;
    state.batchRows = {};
    state.currentResult.times = {};
    state.currentResult.contexts = {};
}

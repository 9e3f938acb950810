#include "batch/batch_records.h"

#include <atomic>
#include <mutex>

#include "core/query_state.h"

namespace {

// Written under queryLock together with batchRows; read without it.
std::atomic<std::uint64_t> runStarts{0};

}  // namespace

void startBatchRecords(const std::vector<bool>& keepRecord) {
    const std::lock_guard<std::mutex> lock(queryLock);
    batchRows.resize(keepRecord.size());
    for (std::size_t i = 0; i < keepRecord.size(); ++i)
        if (!keepRecord[i]) batchRows[i] = BatchRow{};
    ++runStarts;
}

std::uint64_t batchRunsStarted() { return runStarts.load(); }

void releaseBatchRecords(std::uint64_t runsSeen) {
    const std::lock_guard<std::mutex> lock(queryLock);
    if (runStarts.load() != runsSeen) return;
    batchRows = {};
    currentResult.times = {};
    currentResult.contexts = {};
}

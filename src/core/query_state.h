// What every query shares: one object, made in main and handed to whatever
// runs queries (the window's controllers, the command line, tests).
// Invariants:
//  1. lock (the query lock) is held from the start of any query (single
//     query, batch row, tracking-pass row, start-up fetch) until its outcome
//     has been copied out of currentResult. Only one query runs at a time.
//  2. currentResult, batchRows and csrfToken are read and written only with
//     lock held; that includes a run replacing batchRows whole when it
//     starts.
//  3. batchRows belongs to the batch run: batchRows[r - 1] is batch list row
//     r (rows count from 1 as in the list, the vector from 0). A tracking
//     pass fills records of its own, so a batch row's record is never one of
//     the watch list's.
//  4. csrfToken is set by the start-up fetch and never refreshed.
//  5. The channel is the one choice of query channel: written by whoever
//     offers the choice, read by every query as it starts; atomic, no lock.
//  6. batchRunStarts counts batch runs started; written with lock held
//     together with batchRows, read without it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/query_records.h"

class QueryState {
  public:
    std::mutex lock;
    TrackResult currentResult;
    std::vector<BatchRow> batchRows;
    std::string csrfToken;
    std::atomic<std::uint64_t> batchRunStarts{0};

    ChannelId channel() const { return channel_.load(); }
    void setChannel(ChannelId channel) { channel_.store(channel); }

  private:
    std::atomic<ChannelId> channel_{1};
};

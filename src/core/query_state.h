// Global query state shared by the window, the batch run and the tracking
// pass. Invariants:
//  1. queryLock is held from the start of any query (single query, batch row,
//     tracking-pass row, start-up fetch) until its outcome has been copied out
//     of currentResult. Only one query runs at a time.
//  2. currentResult, batchRows and csrfTokenValue are read and written only
//     with queryLock held; that includes detail views loading a stored
//     history and a run replacing batchRows whole when it starts.
//  3. batchRows belongs to the batch run: batchRows[r - 1] is batch list row
//     r (rows count from 1 as in the list view, the vector from 0). A
//     tracking pass fills records of its own, so a batch row's record is
//     never one of the watch list's.
//  4. csrfTokenValue is set by the start-up fetch and never refreshed.
//  5. historyText belongs to the window thread: it is set from a successful
//     single query's outcome, and read when the number is added to the watch
//     list.
//  6. selectedChannel is written by the window and read by workers; it is
//     atomic and needs no lock.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/query_records.h"

extern std::mutex queryLock;
extern TrackResult currentResult;
extern std::vector<BatchRow> batchRows;
extern std::atomic<ChannelId> selectedChannel;
extern std::string csrfTokenValue;
extern std::string historyText;

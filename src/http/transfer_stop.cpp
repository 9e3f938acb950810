#include "http/transfer_stop.h"

#include <utility>

namespace {

// The stop of the worker running on this thread, read by its transfers;
// per thread, since each worker stops on its own.
thread_local std::stop_token threadStop;

}  // namespace

TransferStopScope::TransferStopScope(std::stop_token token)
    : outer_(std::exchange(threadStop, std::move(token))) {}

TransferStopScope::~TransferStopScope() { threadStop = std::move(outer_); }

bool transferStopRequested() { return threadStop.stop_requested(); }

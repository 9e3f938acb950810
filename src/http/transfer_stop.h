// Lets the owner of a thread end that thread's transfers: while a
// TransferStopScope lives on a thread, each transfer the thread makes is
// aborted through libcurl's progress callback soon after the scope's stop
// token is asked to stop (libcurl calls it at least about once a second),
// and a transfer asked to stop before it starts is not made.
#pragma once

#include <stop_token>

class TransferStopScope {
  public:
    explicit TransferStopScope(std::stop_token token);
    ~TransferStopScope();
    TransferStopScope(const TransferStopScope&) = delete;
    TransferStopScope& operator=(const TransferStopScope&) = delete;

  private:
    std::stop_token outer_;
};

// Returns whether the calling thread's transfers are asked to stop.
bool transferStopRequested();

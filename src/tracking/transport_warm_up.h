// The HTTP client library is opened on the first request; with the thirty
// libraries it brings and its TLS set-up, that is most of what a command
// does between its start and its first request. A command that will ask a
// service opens it on a thread of its own from its first line, so that
// the opening runs beside the rest of the start instead of after it.
#pragma once

#include <thread>

class TransportWarmUp {
  public:
    // Starts opening the library.
    TransportWarmUp();
    // Waits for the opening to end.
    ~TransportWarmUp();
    TransportWarmUp(const TransportWarmUp&) = delete;
    TransportWarmUp& operator=(const TransportWarmUp&) = delete;

  private:
    std::thread opening_;
};

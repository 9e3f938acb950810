// A TCP relay on 127.0.0.1 in front of a local server that makes the path
// between them as slow as a real network: every chunk, in both directions,
// arrives one set one-way time after it was sent, and a new connection pays
// the round trip of its TCP handshake before its first byte arrives. So a
// TLS handshake through the relay costs the round trips it costs on a real
// network, which a loopback connection hides.
//
// Each accepted connection gets a connection to the target; an end closed on
// one side is passed on, after the same delay, as a half close. Threads: one
// accepting, and per connection a reader and a writer for each direction.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LatencyRelay {
  public:
    // Listens at once on a free port; aborts the program when it cannot.
    LatencyRelay(std::uint16_t targetPort, std::chrono::milliseconds oneWay);
    ~LatencyRelay();
    LatencyRelay(const LatencyRelay&) = delete;
    LatencyRelay& operator=(const LatencyRelay&) = delete;

    std::uint16_t port() const { return port_; }
    // Connections accepted so far.
    int connectionCount() const;

    // Stops accepting, cuts every relayed connection and joins every thread.
    void stop();

  private:
    struct Link;
    void acceptLoop();
    void reapFinished();

    std::uint16_t targetPort_;
    std::chrono::milliseconds oneWay_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Link>> links_;
    int accepted_ = 0;
    bool stopping_ = false;
    std::thread acceptThread_;
};

/*
 * Relays each connection accepted on loopback to the target port with a fixed delay each way.
 * Every Link runs four threads: a reader per direction marks each received chunk with the time it
 * is due and queues it, and a writer per direction waits for that time and sends it on. One mutex
 * and condition variable per Link guard both queues and the cut flag; cutOff wakes the writers and
 * shuts the reading sockets so the readers return. The accept thread reaps Links whose four
 * threads have all finished, and stop ends accepting before cutting and joining every remaining
 * Link.
 */
#include "latency_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 64 * 1024;

// Every chunk goes out as soon as it is due: Nagle's wait would add its own
// delay on top of the relay's.
void noDelay(int fd) {
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// Returns -1 and closes the socket when socket creation or the connect fails.
int connectTo(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        noDelay(fd);
        return fd;
    }
    if (fd >= 0) close(fd);
    return -1;
}

bool writeAll(int fd, const std::string& data) {
    for (std::size_t at = 0; at < data.size();) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE; partial sends go round the loop until the rest is sent.
        ssize_t sent = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        at += static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

// One relayed connection. Each direction has a queue of chunks with the
// time each is due; nullopt stands for the end of the stream.
struct LatencyRelay::Link {
    struct Direction {
        int from = -1, to = -1;
        Clock::time_point notBefore;  // no chunk may arrive before this
        std::deque<std::pair<Clock::time_point, std::optional<std::string>>> chunks;
    };

    Link(int client, int server, Clock::time_point accepted, std::chrono::milliseconds delay)
        : oneWay(delay) {
        // The client believes it is connected at once, but on a real network
        // its first bytes leave only after the handshake's round trip.
        up = {client, server, accepted + 2 * oneWay, {}};
        // Worked example with a 50 ms one-way time: the client's first bytes are due no sooner
        // than accepted plus 150 ms (two for the handshake, one for the trip), and the server's
        // first bytes no sooner than accepted plus 100 ms.
        down = {server, client, accepted + oneWay, {}};
        // The threads start last because they read up, down and oneWay, which must already be set.
        threads.emplace_back([this] { read(up); });
        threads.emplace_back([this] { write(up); });
        threads.emplace_back([this] { read(down); });
        threads.emplace_back([this] { write(down); });
    }

    void read(Direction& direction) {
        std::string buffer(kReadSize, '\0');
        for (;;) {
            ssize_t got = recv(direction.from, buffer.data(), buffer.size(), 0);
            // Due time is one one-way delay after the later of arrival and notBefore; since the
            // clock is steady, due times in a queue never decrease, so the writer can simply serve
            // the front.
            const Clock::time_point due = std::max(Clock::now(), direction.notBefore) + oneWay;
            std::optional<std::string> chunk;
            // A return of zero or an error leaves chunk empty, queuing an end marker that the
            // writer turns into a half close after the same delay.
            if (got > 0) chunk = buffer.substr(0, static_cast<std::size_t>(got));
            {
                std::lock_guard lock(mutex);
                direction.chunks.emplace_back(due, std::move(chunk));
            }
            changed.notify_all();
            if (got <= 0) break;
        }
        // Each of the four threads adds one on exit; done() is true once all four have.
        ++finished;
    }

    void write(Direction& direction) {
        for (;;) {
            std::optional<std::string> chunk;
            {
                std::unique_lock lock(mutex);
                // Waits for a queued chunk, then a second wait below sleeps until the front chunk
                // is due; both end early when the link is cut.
                changed.wait(lock, [&] { return cut || !direction.chunks.empty(); });
                if (cut) break;
                const Clock::time_point due = direction.chunks.front().first;
                // With a predicate, wait_until returns true only if cut was set; at the due time
                // with no cut it returns false and the chunk is sent.
                if (changed.wait_until(lock, due, [&] { return cut; })) break;
                chunk = std::move(direction.chunks.front().second);
                direction.chunks.pop_front();
            }
            if (!chunk) {
                shutdown(direction.to, SHUT_WR);
                break;
            }
            if (!writeAll(direction.to, *chunk)) {
                // A failed send means the receiving peer is gone, so both directions are ended
                // rather than only this one.
                cutOff();
                break;
            }
        }
        ++finished;
    }

    // Ends both directions at once: a peer that is gone takes the other with it.
    void cutOff() {
        {
            std::lock_guard lock(mutex);
            cut = true;
        }
        changed.notify_all();
        // up.from is the client socket and down.from the server socket; shutting both ways makes
        // the blocked recv calls return so the readers exit.
        shutdown(up.from, SHUT_RDWR);
        shutdown(down.from, SHUT_RDWR);
    }

    bool done() const { return finished.load() == 4; }

    void join() {
        for (std::thread& thread : threads) thread.join();
        // Each socket is both one direction's source and the other's destination, so these two
        // closes cover both, done only after every thread has joined.
        close(up.from);
        close(down.from);
    }

    std::chrono::milliseconds oneWay;
    Direction up, down;
    std::mutex mutex;
    std::condition_variable changed;
    bool cut = false;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
};

LatencyRelay::LatencyRelay(std::uint16_t targetPort, std::chrono::milliseconds oneWay)
    : targetPort_(targetPort), oneWay_(oneWay) {
    // Ignoring SIGPIPE process-wide keeps a write to a closed socket from ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero so the kernel picks a free one; getsockname then reads which one it
    // chose.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listenFd_, 64)) {
        std::perror("LatencyRelay: cannot listen");
        std::abort();
    }
    socklen_t size = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LatencyRelay::~LatencyRelay() { stop(); }

int LatencyRelay::connectionCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void LatencyRelay::acceptLoop() {
    for (;;) {
        int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken before connecting to the target, so the handshake delay is counted from the moment
        // the client was accepted.
        const Clock::time_point accepted = Clock::now();
        // After stop shuts the listening socket, accept fails; stopping_ tells that apart from a
        // failure worth retrying.
        if (client < 0) {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            continue;
        }
        noDelay(client);
        int server = connectTo(targetPort_);
        // Called before taking mutex_ because reapFinished locks mutex_ itself.
        reapFinished();
        std::lock_guard lock(mutex_);
        // When the target cannot be reached, the client is closed at once and is not counted.
        if (stopping_ || server < 0) {
            close(client);
            if (server >= 0) close(server);
            if (stopping_) return;
            continue;
        }
        ++accepted_;
        links_.push_back(std::make_unique<Link>(client, server, accepted, oneWay_));
    }
}

// Joins the connections that have ended, so that a long run keeps no
// finished threads or sockets.
void LatencyRelay::reapFinished() {
    std::vector<std::unique_ptr<Link>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = links_.begin(); it != links_.end();) {
            if ((*it)->done()) {
                ended.push_back(std::move(*it));
                it = links_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joins happen outside the lock, so the accept thread waits on the link threads without
    // blocking connectionCount.
    for (auto& link : ended) link->join();
}

void LatencyRelay::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    // Shutting down the listening socket unblocks accept4 so the accept thread can see stopping_
    // and return.
    shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    close(listenFd_);
    // No lock is needed here: the accept thread, the only other user of links_, has already been
    // joined.
    for (auto& link : links_) {
        link->cutOff();
        link->join();
    }
    links_.clear();
}

/*
 * A loopback HTTP/1.1 server, plain or over TLS, that records each request and answers from a
 * script. The accept thread starts one worker per connection; the worker parses requests with
 * Connection, appends each to requests_ under mutex_ and notifies changed_, then takes an answer
 * from the handler if one is set, else from the queue, else the default response. The
 * ScriptedResponse fields decide status, headers, chunked or length framing, delays, byte-by-byte
 * sending, truncation and whether the connection closes. stop sets stopping_, wakes every sleeping
 * worker, shuts the listening socket and each open connection, then joins all threads; the
 * destructor frees the TLS context after that.
 */
#include "fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "test_certificates.h"

namespace {

// Passing both ends of both ranges makes strings of different lengths compare unequal instead of
// reading past the shorter one.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Only spaces and tabs are trimmed; a value made only of them becomes empty.
std::string trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// Returns the first matching field in the order received, ignoring case; an absent header and an
// empty one both give an empty string, which hasHeader tells apart.
std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& field) { return equalsIgnoringCase(field.first, name); });
}

// Only the body is set; every other field keeps its default value.
ScriptedResponse ScriptedResponse::ok(std::string body) {
    ScriptedResponse response;
    response.body = std::move(body);
    return response;
}

ScriptedResponse ScriptedResponse::redirect(int status, std::string location) {
    ScriptedResponse response;
    response.status = status;
    // Every status other than 301 gets the reason "Found", 302 and 307 alike.
    response.reason = status == 301 ? "Moved Permanently" : "Found";
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

// Returns the response itself so calls chain, as in ok("x").withHeader("A", "1").withHeader("B",
// "2").
ScriptedResponse& ScriptedResponse::withHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

// One accepted socket, plain or TLS. Reads fill `pending`; a request is cut
// from its front once complete.
struct FakeHttpServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    std::string pending;

    // One read of up to 16 KiB; false on end of stream or on any read error, TLS errors included.
    bool readMore() {
        char buffer[16384];
        long got = ssl ? SSL_read(ssl, buffer, sizeof buffer) : recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    // Loops over partial writes; false as soon as one write fails.
    bool write(std::string_view data) {
        while (!data.empty()) {
            long sent = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                            : send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Ensures `pending` holds at least `size` bytes; false when the peer
    // closed first.
    bool fill(std::size_t size) {
        while (pending.size() < size) {
            if (!readMore()) return false;
        }
        return true;
    }

    // Reads the chunked body starting at `offset`; returns the decoded body
    // and sets `end` past the final CR LF; nullopt when the stream ends early.
    std::optional<std::string> readChunked(std::size_t offset, std::size_t& end) {
        std::string body;
        for (;;) {
            std::size_t lineEnd;
            while ((lineEnd = pending.find("\r\n", offset)) == std::string::npos) {
                if (!readMore()) return std::nullopt;
            }
            // The size line is read as hex and strtoul stops at the first non-hex character, so
            // "1a;ext\r\n" gives 26 and ignores the extension.
            std::size_t size = std::strtoul(pending.c_str() + offset, nullptr, 16);
            offset = lineEnd + 2;
            if (size == 0) {
                while ((lineEnd = pending.find("\r\n", offset)) == std::string::npos) {
                    if (!readMore()) return std::nullopt;
                }
                // Trailer lines are skipped up to the empty line.
                while (lineEnd != offset) {
                    offset = lineEnd + 2;
                    while ((lineEnd = pending.find("\r\n", offset)) == std::string::npos) {
                        if (!readMore()) return std::nullopt;
                    }
                }
                // end points just past the empty line that closes the trailers.
                end = offset + 2;
                return body;
            }
            // Fills far enough to hold the chunk data and the two bytes after it; those two bytes
            // are skipped without being checked.
            if (!fill(offset + size + 2)) return std::nullopt;
            body.append(pending, offset, size);
            offset += size + 2;
        }
    }

    // Reads one whole request; nullopt when the peer closed or sent garbage.
    std::optional<RecordedRequest> readRequest() {
        std::size_t headEnd;
        while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) return std::nullopt;
        }
        RecordedRequest request;
        request.overTls = ssl != nullptr;
        std::size_t lineEnd = pending.find("\r\n");
        request.requestLine = pending.substr(0, lineEnd);
        // The block runs from after the request line up to and including the CR LF of the last
        // header line, so the loop below finds a line ending for every field; it is empty when
        // there are no headers.
        request.headerBlock =
            lineEnd == headEnd ? std::string() : pending.substr(lineEnd + 2, headEnd - lineEnd);
        std::size_t space = request.requestLine.find(' ');
        request.method = request.requestLine.substr(0, space);
        // The target lies between the first and second spaces; with no second space it runs to the
        // end of the line, and with no space at all the whole line is the method and the target is
        // empty.
        if (space != std::string::npos) {
            std::size_t second = request.requestLine.find(' ', space + 1);
            request.target = request.requestLine.substr(space + 1, second - space - 1);
        }
        std::size_t position = 0;
        while (position < request.headerBlock.size()) {
            std::size_t end = request.headerBlock.find("\r\n", position);
            std::string_view line(request.headerBlock.data() + position, end - position);
            std::size_t colon = line.find(':');
            // Lines without a colon are dropped and not recorded as headers.
            if (colon != std::string_view::npos) {
                request.headers.emplace_back(std::string(line.substr(0, colon)),
                                             trimmed(line.substr(colon + 1)));
            }
            position = end + 2;
        }

        std::size_t bodyStart = headEnd + 4;
        std::size_t end = bodyStart;
        bool chunked = equalsIgnoringCase(request.header("Transfer-Encoding"), "chunked");
        // An absent or non-numeric Content-Length reads as zero, so such a request has no body
        // unless it is chunked.
        std::size_t length = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
        // 100 Continue is sent only when a body is expected and the client asked for it, and
        // before the body is read, so a client waiting for it goes on sending.
        if ((chunked || length > 0) &&
            equalsIgnoringCase(request.header("Expect"), "100-continue")) {
            if (!write("HTTP/1.1 100 Continue\r\n\r\n")) return std::nullopt;
        }
        if (chunked) {
            std::optional<std::string> body = readChunked(bodyStart, end);
            if (!body) return std::nullopt;
            request.body = std::move(*body);
        } else {
            if (!fill(bodyStart + length)) return std::nullopt;
            request.body = pending.substr(bodyStart, length);
            end = bodyStart + length;
        }
        // raw keeps the exact bytes of this request; erasing only them leaves any pipelined next
        // request in pending for the following call.
        request.raw = pending.substr(0, end);
        pending.erase(0, end);
        return request;
    }
};

FakeHttpServer::FakeHttpServer(FakeServerOptions options) : options_(std::move(options)) {
    // Ignoring SIGPIPE keeps a send to a client that already left from ending the test program.
    std::signal(SIGPIPE, SIG_IGN);
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    // SO_REUSEADDR lets a fixed options_.port be bound again while an earlier socket on it is
    // still in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A port of zero lets the kernel pick a free one, read back below with getsockname.
    address.sin_port = htons(options_.port);
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listenFd_, 64)) {
        std::perror("FakeHttpServer: cannot listen");
        std::abort();
    }
    socklen_t size = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // The context exists before the accept thread starts, so every worker sees it already set.
    if (options_.tls) tlsContext_ = newTestServerContext(options_.certificateNames);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

FakeHttpServer::~FakeHttpServer() {
    stop();
    if (tlsContext_) SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

std::string FakeHttpServer::baseUrl() const {
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string FakeHttpServer::caFile() { return testCaFile(); }

void FakeHttpServer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void FakeHttpServer::enqueue(ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(response));
}

void FakeHttpServer::setDefaultResponse(ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    defaultResponse_ = std::move(response);
}

void FakeHttpServer::setRequestDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    requestDelay_ = delay;
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

// True as soon as at least count requests are recorded since the last clearRequests, false when
// the timeout passes first.
bool FakeHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void FakeHttpServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakeHttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    // stopping_ is set before the notify, so a worker sleeping in sleepUnlessStopped wakes and
    // sees it.
    changed_.notify_all();
    shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    close(listenFd_);
    {
        std::lock_guard lock(mutex_);
        // Shutting each open connection makes workers blocked in a read return, so the joins below
        // cannot hang on an idle client.
        for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& worker : workers_) worker.join();
}

void FakeHttpServer::acceptLoop() {
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A connection accepted after stop began is closed unserved; the lock also keeps openFds_
        // and workers_ from changing while stop reads them.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (fd >= 0) close(fd);
            return;
        }
        if (fd < 0) continue;
        // Head and body go out in separate writes; without this every answer
        // waits for the client's delayed acknowledgement.
        int noDelay = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        openFds_.insert(fd);
        // Connection numbers start at 1 in accept order.
        const std::size_t connection = ++accepted_;
        workers_.emplace_back([this, fd, connection] { serve(fd, connection); });
    }
}

// True when the full delay passed, false when stop came first; a zero delay returns at once, true
// unless stopping.
bool FakeHttpServer::sleepUnlessStopped(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, delay, [&] { return stopping_; });
}

// A handler, when set, takes precedence over both the queue and the default response.
ScriptedResponse FakeHttpServer::answerFor(const RecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (!handler_) {
            // The default response is copied, so the same answer is reused for every later request
            // once the queue is empty.
            if (queue_.empty()) return defaultResponse_;
            ScriptedResponse next = std::move(queue_.front());
            queue_.pop_front();
            return next;
        }
        // The handler is copied and called after the lock is released, so it may itself call
        // methods such as enqueue that take mutex_.
        handler = handler_;
    }
    return handler(request);
}

bool FakeHttpServer::trickle(Connection& connection, std::string_view data,
                             std::chrono::milliseconds byteInterval) {
    // Without an interval the data goes out in one write; otherwise one byte per write, each after
    // a pause, so a 20-byte head at 10 ms takes about 200 ms.
    if (byteInterval.count() == 0) return connection.write(data);
    for (std::size_t at = 0; at < data.size(); ++at) {
        if (!sleepUnlessStopped(byteInterval) || !connection.write(data.substr(at, 1)))
            return false;
    }
    return true;
}

// Example: body "hello" with chunk size 2 becomes "2\r\nhe\r\n2\r\nll\r\n1\r\no\r\n0\r\n\r\n"; an
// empty body gives just "0\r\n\r\n".
static std::string encodeChunked(const std::string& body, std::size_t chunkSize) {
    char sizeLine[32];
    std::string wire;
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        std::size_t size = std::min(chunkSize, body.size() - at);
        std::snprintf(sizeLine, sizeof sizeLine, "%zx\r\n", size);
        wire += sizeLine;
        wire.append(body, at, size);
        wire += "\r\n";
    }
    return wire + "0\r\n\r\n";
}

void FakeHttpServer::serve(int fd, std::size_t connectionNumber) {
    Connection connection;
    connection.fd = fd;
    bool ready = true;
    if (tlsContext_) {
        connection.ssl = SSL_new(static_cast<SSL_CTX*>(tlsContext_));
        SSL_set_fd(connection.ssl, fd);
        // If the TLS handshake fails, ready is false, no request is read and the socket is closed
        // without a TLS shutdown.
        ready = SSL_accept(connection.ssl) == 1;
    }
    bool dropped = false;
    std::size_t served = 0;
    while (ready) {
        std::optional<RecordedRequest> request = connection.readRequest();
        if (!request) break;
        request->connection = connectionNumber;
        request->requestOnConnection = ++served;
        // inFlight_ counts requests between being recorded and answered; the compare-and-swap loop
        // raises maxInFlight_ only when this count is higher, reloading seen each time another
        // thread got there first.
        int now = ++inFlight_;
        int seen = maxInFlight_.load();
        while (now > seen && !maxInFlight_.compare_exchange_weak(seen, now)) {
        }
        std::chrono::milliseconds extraDelay;
        {
            std::lock_guard lock(mutex_);
            // The request is recorded before the answer is chosen or delayed, so waitForRequests
            // returns while the response is still pending.
            requests_.push_back(*request);
            extraDelay = requestDelay_;
        }
        changed_.notify_all();

        ScriptedResponse response = answerFor(*request);
        // The connection is closed without sending a single byte of a response.
        if (response.closeWithoutAnswer) {
            --inFlight_;
            break;
        }
        // Without chunked framing or a Content-Length, only closing the connection marks where the
        // body ends, so the connection must close afterwards.
        bool closeAfter = response.closeConnection || response.closeSilently ||
                          (!response.chunked && !response.addContentLength);
        std::string head =
            "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
            // A Content-Length given in the script is kept and no second one is added.
            hasLength = hasLength || equalsIgnoringCase(name, "Content-Length");
        }
        if (response.chunked) {
            head += "Transfer-Encoding: chunked\r\n";
        } else if (response.addContentLength && !hasLength) {
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        }
        // closeSilently closes afterwards without announcing it in a Connection header.
        if (closeAfter && !response.closeSilently) head += "Connection: close\r\n";
        head += "\r\n";
        std::string wireBody =
            response.chunked
                ? encodeChunked(response.body, std::max<std::size_t>(1, response.chunkSize))
                : response.body;
        // For HEAD the head still carries the framing of the full body, but no body bytes are
        // sent.
        if (request->method == "HEAD") wireBody.clear();
        if (response.dropAfterBodyBytes) {
            // The cut applies to the framed bytes, so with chunked framing it can fall inside a
            // size line; the connection is always dropped afterwards.
            wireBody.resize(std::min(wireBody.size(), *response.dropAfterBodyBytes));
        }

        // Both delays come before the head; a stop during them makes sent false and ends the
        // connection.
        bool sent = sleepUnlessStopped(extraDelay + response.delay) &&
                    trickle(connection, head, response.byteInterval) &&
                    trickle(connection, wireBody, response.byteInterval);
        --inFlight_;
        // A dropped connection skips the TLS shutdown below, so the client sees the stream end
        // abruptly.
        if (response.dropAfterBodyBytes) dropped = true;
        if (!sent || closeAfter || dropped) break;
    }
    if (connection.ssl) {
        if (ready && !dropped) SSL_shutdown(connection.ssl);
        SSL_free(connection.ssl);
    }
    {
        std::lock_guard lock(mutex_);
        // The fd leaves openFds_ before it is closed, so stop never shuts down a descriptor number
        // the system may already have reused.
        openFds_.erase(fd);
    }
    close(fd);
}

// A scripted HTTP / HTTPS server on 127.0.0.1 for tests.
//
// Every request that arrives is recorded byte for byte (request line, header
// block, body) and answered with a ScriptedResponse: from the handler when one
// is set, else the next queued response, else the default response.
//
// Each connection is served on its own thread, so concurrent clients really
// overlap; inFlight() and maxInFlight() count requests that have been read
// and not yet fully answered. A connection is kept open for further requests
// until the client closes it or a response closes it.
//
// HTTPS: the server certificate is issued at run time by a test CA created
// once per process; caFile() names a PEM file holding that CA, which a
// client must trust explicitly (it is in no system store).
//
// Chunked request bodies: RecordedRequest::body holds the decoded body,
// RecordedRequest::raw the bytes exactly as received.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct RecordedRequest {
    std::string requestLine;  // "GET /a?b=1 HTTP/1.1", without CR LF
    std::string method;       // "GET"
    std::string target;       // "/a?b=1", or the absolute URL a proxy sees
    // Header lines exactly as received, each ending in CR LF, without the
    // empty line that closes the block.
    std::string headerBlock;
    std::vector<std::pair<std::string, std::string>> headers;  // in order
    std::string body;  // decoded when the request was chunked
    std::string raw;   // every byte of the request as received
    bool overTls = false;
    // The connection it came on, from 1 in the order they were accepted, and
    // its place among that connection's requests, from 1.
    std::size_t connection = 0;
    std::size_t requestOnConnection = 0;

    // Value of the first header named `name` (ASCII case ignored); empty
    // when absent. hasHeader tells absent from empty.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

struct ScriptedResponse {
    int status = 200;
    std::string reason = "OK";
    // Sent in this order, one "name: value" line each; repeat a name (e.g.
    // Set-Cookie) to send it several times.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Content-Length is added unless the body is chunked or a header of
    // that name is given; set false to send neither (body ends at close).
    bool addContentLength = true;
    bool chunked = false;
    std::size_t chunkSize = 7;
    // Wait before the status line is sent.
    std::chrono::milliseconds delay{0};
    // Send the answer (head and body) one byte at a time, each after this
    // pause, until it is out or the client leaves; zero sends it at once.
    std::chrono::milliseconds byteInterval{0};
    // Send only this many body bytes (after the headers), then drop the
    // connection without a proper close.
    std::optional<std::size_t> dropAfterBodyBytes;
    // Close the connection after this response.
    bool closeConnection = false;
    // Close it after this response without a "Connection: close" line, as a
    // server does whose idle time for kept connections runs out.
    bool closeSilently = false;
    // Close it as soon as the request has arrived, without any answer.
    bool closeWithoutAnswer = false;

    static ScriptedResponse ok(std::string body);
    static ScriptedResponse redirect(int status, std::string location);
    ScriptedResponse& withHeader(std::string name, std::string value);
};

struct FakeServerOptions {
    bool tls = false;
    std::uint16_t port = 0;  // 0: a free port, reported by port()
    // Names (DNS names or IPv4 addresses) the TLS certificate is issued for.
    std::vector<std::string> certificateNames{"127.0.0.1", "localhost"};
};

class FakeHttpServer {
  public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    // Listens at once; aborts the test program when the port cannot be bound.
    explicit FakeHttpServer(FakeServerOptions options = {});
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    std::string baseUrl() const;
    // PEM file of the test CA (same file for every server of the process).
    static std::string caFile();

    void setHandler(Handler handler);
    void enqueue(ScriptedResponse response);
    void setDefaultResponse(ScriptedResponse response);
    // Extra wait before every answer, on top of the response's own delay.
    void setRequestDelay(std::chrono::milliseconds delay);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // Waits until at least `count` requests were recorded; false on time-out.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void clearRequests();

    int inFlight() const { return inFlight_.load(); }
    int maxInFlight() const { return maxInFlight_.load(); }

    // Stops accepting, drops open connections and joins every thread.
    void stop();

  private:
    struct Connection;
    void acceptLoop();
    void serve(int fd, std::size_t connection);
    ScriptedResponse answerFor(const RecordedRequest& request);
    bool sleepUnlessStopped(std::chrono::milliseconds delay);
    // Writes `data` as byteInterval says; false when the client left or the
    // server stopped first.
    bool trickle(Connection& connection, std::string_view data,
                 std::chrono::milliseconds byteInterval);

    FakeServerOptions options_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    void* tlsContext_ = nullptr;  // SSL_CTX*

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Handler handler_;
    std::deque<ScriptedResponse> queue_;
    ScriptedResponse defaultResponse_;
    std::chrono::milliseconds requestDelay_{0};
    std::vector<RecordedRequest> requests_;
    std::set<int> openFds_;
    std::size_t accepted_ = 0;
    std::vector<std::thread> workers_;
    bool stopping_ = false;

    std::atomic<int> inFlight_{0};
    std::atomic<int> maxInFlight_{0};
    std::thread acceptThread_;
};

// The recording server is what every request test trusts, so its recording
// and its scripted answers are checked here byte for byte over raw sockets.
#include "fake_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Sends `request` and returns everything the server writes until it closes.
std::string exchange(std::uint16_t port, const std::string& request) {
    // Every EXPECT here only records a failure, so the function goes on and returns whatever it
    // read.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(send(fd, request.data(), request.size(), 0), static_cast<long>(request.size()));
    // Closing the write side gives the server end of file after the request, so it never waits for
    // more bytes; reading then goes on until the server closes its side.
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[4096];
    long got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return reply;
}

TEST(FakeHttpServer, RecordsRequestBytesAndSendsScriptedAnswer) {
    FakeHttpServer server;
    ScriptedResponse answer = ScriptedResponse::ok("hello");
    // The two Set-Cookie headers stay separate lines in the given order, and Content-Length 5 is
    // added from the body.
    answer.withHeader("Set-Cookie", "a=1").withHeader("Set-Cookie", "b=2");
    answer.closeConnection = true;
    server.enqueue(answer);

    std::string request =
        "POST /p?q=1 HTTP/1.1\r\nHost: x\r\nX-Odd:  spaced \r\nContent-Length: 3\r\n\r\nabc";
    std::string reply = exchange(server.port(), request);

    EXPECT_EQ(reply,
              "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Length: 5\r\n"
              "Connection: close\r\n\r\nhello");
    ASSERT_EQ(server.requestCount(), 1u);
    RecordedRequest recorded = server.requests()[0];
    EXPECT_EQ(recorded.raw, request);
    EXPECT_EQ(recorded.requestLine, "POST /p?q=1 HTTP/1.1");
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.target, "/p?q=1");
    // The header block keeps the value's spaces as sent, while header() finds the name without
    // regard to case and gives the value trimmed.
    EXPECT_EQ(recorded.headerBlock, "Host: x\r\nX-Odd:  spaced \r\nContent-Length: 3\r\n");
    EXPECT_EQ(recorded.header("x-odd"), "spaced");
    EXPECT_FALSE(recorded.hasHeader("Cookie"));
    EXPECT_EQ(recorded.body, "abc");
}

TEST(FakeHttpServer, DecodesChunkedRequestAndChunksAnswer) {
    FakeHttpServer server;
    ScriptedResponse answer = ScriptedResponse::ok("0123456789");
    answer.chunked = true;
    answer.chunkSize = 4;
    answer.closeConnection = true;
    server.setHandler([&](const RecordedRequest&) { return answer; });

    std::string request =
        "PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";
    std::string reply = exchange(server.port(), request);

    // Ten body bytes in chunks of four go out as 4, 4 and 2, then the zero-size chunk ends the
    // body.
    EXPECT_EQ(reply,
              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
              "4\r\n0123\r\n4\r\n4567\r\n2\r\n89\r\n0\r\n\r\n");
    ASSERT_EQ(server.requestCount(), 1u);
    // The request chunks of 3 and 2 bytes are joined into a five-byte body, while raw keeps the
    // chunk framing.
    EXPECT_EQ(server.requests()[0].body, "abcde");
    EXPECT_EQ(server.requests()[0].raw, request);
}

TEST(FakeHttpServer, DropsConnectionMidBody) {
    FakeHttpServer server;
    ScriptedResponse answer = ScriptedResponse::ok("complete body");
    answer.dropAfterBodyBytes = 4;
    server.enqueue(answer);

    std::string reply = exchange(server.port(), "GET / HTTP/1.1\r\n\r\n");

    // Content-Length still announces all 13 bytes, but only the first four are written before the
    // connection is closed.
    EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\ncomp");
}

TEST(FakeHttpServer, ServesKeptAliveRequestsInOrderAndCountsOverlap) {
    FakeHttpServer server;
    std::mutex mutex;
    std::condition_variable arrived;
    int waiting = 0;
    server.setHandler([&](const RecordedRequest& request) {
        // /2 comes on the same connection as /1 and only after /1 is answered, so it must not
        // wait, or the count would stay below two until the timeout.
        if (request.target != "/2") {
            // /1 and /3 are answered only once both are in the server at once.
            std::unique_lock lock(mutex);
            ++waiting;
            arrived.notify_all();
            // The predicate covers a wakeup before the other request has arrived; the ten-second
            // limit keeps a failure from hanging the test.
            arrived.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == 2; });
        }
        ScriptedResponse answer = ScriptedResponse::ok("for " + request.target);
        // /1 leaves its connection open so /2 can follow on it; the other two close it so the
        // reading in exchange ends.
        answer.closeConnection = request.target != "/1";
        return answer;
    });

    std::string reply;
    std::thread first(
        [&] { reply = exchange(server.port(), "GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/1.1\r\n\r\n"); });
    std::string other = exchange(server.port(), "GET /3 HTTP/1.1\r\n\r\n");
    first.join();

    std::size_t one = reply.find("\r\n\r\nfor /1");
    std::size_t two = reply.find("\r\n\r\nfor /2");
    EXPECT_NE(one, std::string::npos);
    EXPECT_NE(two, std::string::npos);
    EXPECT_GT(two, one);
    EXPECT_NE(other.find("\r\n\r\nfor /3"), std::string::npos);
    EXPECT_EQ(server.requestCount(), 3u);
    // Two requests on separate connections were handled at once, and none is left in flight once
    // all are answered.
    EXPECT_EQ(server.maxInFlight(), 2);
    EXPECT_EQ(server.inFlight(), 0);
}

}  // namespace

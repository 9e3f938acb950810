// The bounds of every request: an answer body over the size bound, or a
// request still running at its deadline, ends as no answer. The transport
// cases use small bounds in place of the program's 16 MiB and 120 s, so
// that each runs in about a second; the request functions run under the
// program's own bounds.
#include <gtest/gtest.h>

#include <functional>

#include "http/request_bytes.h"
#include "http/request_status.h"
#include "http/request_text.h"
#include "http/transport.h"
#include "request_test_support.h"

namespace {

using std::chrono::milliseconds;

constexpr std::size_t kSmallBodyBound = 1000;
constexpr milliseconds kSmallDeadline{800};

TransferBounds smallBounds() {
    return {.maxBodyBytes = kSmallBodyBound, .deadlineWithoutTimeout = kSmallDeadline};
}

TransportRequest get(const std::string& url, std::optional<long> timeoutMs = std::nullopt) {
    TransportRequest request;
    request.url = url;
    request.verb = "GET";
    request.timeoutMs = timeoutMs;
    return request;
}

void expectNoAnswer(const TransportResponse& response) {
    EXPECT_FALSE(response.answered);
    EXPECT_NE(response.failure, TransferFailure::None);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_EQ(response.rawHeaders, "");
    EXPECT_EQ(response.body, "");
}

TEST(TransferBounds, BodyOverTheBoundIsNoAnswer) {
    struct BodyCase {
        const char* name;
        std::size_t size;
        bool chunked;
        bool contentLength;
        bool answered;
    };
    const BodyCase cases[] = {
        {"at the bound", kSmallBodyBound, false, true, true},
        {"at the bound, chunked", kSmallBodyBound, true, false, true},
        {"one byte over, announced", kSmallBodyBound + 1, false, true, false},
        {"one byte over, chunked", kSmallBodyBound + 1, true, false, false},
        {"one byte over, ended by the close", kSmallBodyBound + 1, false, false, false},
    };
    FakeHttpServer server;
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponse answer = ScriptedResponse::ok(std::string(c.size, 'b'));
        answer.chunked = c.chunked;
        answer.chunkSize = 100;
        answer.addContentLength = c.contentLength;
        server.enqueue(answer);
        const TransportResponse response = performTransfer(get(server.baseUrl()), smallBounds());
        if (c.answered) {
            EXPECT_TRUE(response.answered);
            EXPECT_EQ(response.body, answer.body);
        } else {
            expectNoAnswer(response);
        }
    }
}

// The server trickles its answer one byte at a time, fast enough for the
// stall limit; only the deadline of four times the time-out (or the bound
// without one) stops it. A trickle that ends well before the deadline is
// an answer, so the deadline is not the time-out itself.
TEST(TransferBounds, RequestStillRunningAtItsDeadlineIsNoAnswer) {
    struct TrickleCase {
        const char* name;
        std::optional<long> timeoutMs;
        std::size_t bodySize;
        milliseconds byteInterval;
        bool answered;
    };
    const TrickleCase cases[] = {
        {"time-out 200 ms, done after about 0.45 s", 200, 5, milliseconds(10), true},
        {"time-out 200 ms, body not complete at 0.8 s", 200, 300, milliseconds(10), false},
        {"no time-out, body not complete at 0.8 s", std::nullopt, 300, milliseconds(10), false},
    };
    FakeHttpServer server;
    for (const TrickleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponse answer = ScriptedResponse::ok(std::string(c.bodySize, 't'));
        answer.byteInterval = c.byteInterval;
        server.enqueue(answer);
        const TransportResponse response =
            performTransfer(get(server.baseUrl(), c.timeoutMs), smallBounds());
        if (c.answered) {
            EXPECT_TRUE(response.answered);
            EXPECT_EQ(response.body, answer.body);
        } else {
            expectNoAnswer(response);
        }
    }
}

// Three redirects of 400 ms each, followed by libcurl or, past a plain
// proxy, by the transport itself: each hop is well inside the deadline,
// the whole request is not.
TEST(TransferBounds, DeadlineCoversEveryRedirect) {
    FakeHttpServer server;
    server.setHandler([&server](const RecordedRequest& request) {
        const std::string path = request.target.substr(request.target.rfind('/'));
        if (path == "/3") return ScriptedResponse::ok("arrived");
        ScriptedResponse hop = ScriptedResponse::redirect(
            302, server.baseUrl() + "/" + std::to_string(std::stoi(path.substr(1)) + 1));
        hop.delay = milliseconds(400);
        return hop;
    });
    for (bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "through a plain proxy" : "direct");
        TransportRequest request = get(server.baseUrl() + "/0", 200);
        if (throughProxy) {
            request.proxy = "127.0.0.1:" + std::to_string(server.port());
            request.proxyForPlainHttpOnly = true;
        }
        expectNoAnswer(performTransfer(request, smallBounds()));
    }
}

// The program's own bound: 16 MiB of answer body comes back whole, and each
// request function takes one byte more as no answer.
TEST(TransferBounds, RequestFunctionsRunUnderThe16MiBBound) {
    constexpr std::size_t kBound = 16 * 1024 * 1024;
    const struct {
        const char* name;
        std::function<std::string(HttpRequestOptions&)> request;
        std::size_t size;
    } cases[] = {
        {"httpRequestBytes", httpRequestBytes, kBound},
        {"httpRequestBytes", httpRequestBytes, kBound + 1},
        {"httpRequestWithStatus", httpRequestWithStatus, kBound + 1},
        {"httpRequestText", httpRequestText, kBound + 1},
    };
    FakeHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        server.enqueue(ScriptedResponse::ok(std::string(c.size, 'x')));
        HttpRequestOptions options;
        options.url = server.baseUrl();
        EXPECT_EQ(c.request(options).size(), c.size == kBound ? kBound : 0u);
        EXPECT_EQ(options.responseHeaders.empty(), c.size > kBound);
    }
}

}  // namespace

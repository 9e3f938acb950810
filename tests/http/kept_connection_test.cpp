// Connections, TLS sessions and name look-ups are kept between requests.
// What must not change with that: a kept connection that the server has
// closed never fails a request that a fresh one would serve, each request
// function keeps its own cookie rules, and a kept TLS connection serves only
// requests that trust the same authorities. (The exact request bytes are
// checked by each function's own tests.)
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "http/request_bytes.h"
#include "http/request_status.h"
#include "http/request_text.h"
#include "request_test_support.h"

namespace {

struct RequestFunction {
    const char* name;
    std::function<std::string(HttpRequestOptions&)> call;
};

const RequestFunction kFunctions[] = {
    {"httpRequestBytes", [](HttpRequestOptions& o) { return httpRequestBytes(o); }},
    {"httpRequestWithStatus", [](HttpRequestOptions& o) { return httpRequestWithStatus(o); }},
    {"httpRequestText", [](HttpRequestOptions& o) { return httpRequestText(o); }},
};

struct ServerClosing {
    const char* name;
    FakeHttpServer::Handler handler;
    std::size_t requestsSeen;  // by the server for the two calls
};

ScriptedResponse echoTarget(const RecordedRequest& request) {
    return ScriptedResponse::ok(request.target);
}

const ServerClosing kClosings[] = {
    {"closes after answering without saying so",
     [](const RecordedRequest& request) {
         ScriptedResponse answer = echoTarget(request);
         answer.closeSilently = true;
         return answer;
     },
     2},
    {"answers with Connection: close",
     [](const RecordedRequest& request) {
         ScriptedResponse answer = echoTarget(request);
         answer.closeConnection = true;
         return answer;
     },
     2},
    // As a server whose idle time ran out just as the next request came: the
    // request on the kept connection is lost and must go again on a new one.
    {"drops a kept connection when it is used again",
     [](const RecordedRequest& request) {
         ScriptedResponse answer = echoTarget(request);
         answer.closeWithoutAnswer = request.requestOnConnection > 1;
         return answer;
     },
     3},
};

// A POST goes again with its body when the kept connection took it and
// gave nothing back.
TEST(KeptConnections, ServerClosingAKeptConnectionDoesNotFailTheNextRequest) {
    for (bool tls : {false, true}) {
        for (int method : {kHttpGet, kHttpPost}) {
            for (const ServerClosing& closing : kClosings) {
                for (const RequestFunction& function : kFunctions) {
                    FakeHttpServer server(FakeServerOptions{.tls = tls});
                    server.setHandler(closing.handler);
                    SCOPED_TRACE(std::string(function.name) + ", server " + closing.name +
                                 (tls ? ", TLS" : "") + (method == kHttpPost ? ", POST" : ""));
                    for (const char* target : {"/first", "/second"}) {
                        HttpRequestOptions options;
                        options.url = server.baseUrl() + target;
                        options.method = method;
                        if (method == kHttpPost) options.bodyText = "x=1";
                        options.extraCaFile = FakeHttpServer::caFile();
                        EXPECT_EQ(function.call(options), target);
                    }
                    ASSERT_EQ(server.requestCount(), closing.requestsSeen);
                    EXPECT_EQ(server.requests().back().body, method == kHttpPost ? "x=1" : "");
                }
            }
        }
    }
}

// httpRequestBytes without cookies uses the process store; with cookies
// given it uses none, and httpRequestWithStatus and httpRequestText keep
// none across calls. The server echoes the Cookie line it received.
TEST(KeptConnections, EachFunctionKeepsItsOwnCookieRules) {
    FakeHttpServer server;
    server.setHandler([](const RecordedRequest& request) {
        ScriptedResponse answer = ScriptedResponse::ok(request.header("Cookie"));
        if (request.target == "/set") answer.withHeader("Set-Cookie", "kept=1; path=/");
        if (request.target == "/set-own") answer.withHeader("Set-Cookie", "own=2; path=/");
        return answer;
    });
    const auto bytes = [&](const char* target, std::optional<std::string> cookies) {
        HttpRequestOptions options;
        options.url = server.baseUrl() + target;
        options.cookies = std::move(cookies);
        return httpRequestBytes(options);
    };
    const auto status = [&](const char* target) {
        HttpRequestOptions options;
        options.url = server.baseUrl() + target;
        return httpRequestWithStatus(options);
    };
    const auto text = [&](const char* target) {
        HttpRequestOptions options;
        options.url = server.baseUrl() + target;
        return httpRequestText(options);
    };

    EXPECT_EQ(bytes("/set", std::nullopt), "");
    EXPECT_EQ(bytes("/echo", std::nullopt), "kept=1");
    EXPECT_EQ(bytes("/echo", std::string("given=1")), "given=1");
    EXPECT_EQ(status("/echo"), "");
    EXPECT_EQ(text("/echo"), "");
    EXPECT_EQ(status("/set-own"), "");
    EXPECT_EQ(text("/set-own"), "");
    EXPECT_EQ(status("/echo"), "");
    EXPECT_EQ(text("/echo"), "");
    EXPECT_EQ(bytes("/echo", std::nullopt), "kept=1");

    // The calls without the store took turns on one kept connection.
    std::set<std::size_t> withoutStore;
    for (const RecordedRequest& request : server.requests()) {
        if (request.header("Cookie") != "kept=1" && request.target != "/set")
            withoutStore.insert(request.connection);
    }
    EXPECT_EQ(withoutStore.size(), 1u);
}

TEST(KeptConnections, KeptTlsConnectionServesOnlyRequestsTrustingTheSameAuthorities) {
    FakeHttpServer server(FakeServerOptions{.tls = true});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    const auto fetch = [&](bool trustTestCa) {
        HttpRequestOptions options;
        options.url = server.baseUrl() + "/a";
        if (trustTestCa) options.extraCaFile = FakeHttpServer::caFile();
        return httpRequestBytes(options);
    };
    EXPECT_EQ(fetch(true), "secret");
    EXPECT_EQ(fetch(false), "");
    EXPECT_EQ(fetch(true), "secret");
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.requests()[1].connection, server.requests()[0].connection);
}

}  // namespace

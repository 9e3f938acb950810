// httpRequestWithStatus: header lines set one by one, its own defaults,
// cookie and proxy rules, status code and failure paths.
#include <gtest/gtest.h>

#include <functional>

#include "http/request_status.h"
#include "request_test_support.h"

namespace {

// Tests httpRequestWithStatus against a fake server that records the raw bytes of each request.
// The table test gives each StatusCase a setUp that changes the options, makes one call, and
// compares the single recorded request with the expected lines joined by CR LF plus the body,
// after withServer fills in {host} and {base}. Other tests check what the call writes back into
// the options: the completed header block, the status code, the response headers and the returned
// cookies. The rest cover proxy use, cookies within one call's redirects, and failures and
// time-outs that must give an empty body with status code 0.
struct StatusCase {
    const char* name;
    std::function<void(HttpRequestOptions&)> setUp;  // url is "{base}/s" unless set
    // The raw request is compared byte for byte, so the order of these lines matters as much as
    // their text.
    std::initializer_list<std::string> requestLines;
    std::string requestBody;
};

// Each TEST_F gets a new server, so queued answers and recorded requests never carry over between
// tests.
class RequestWithStatus : public ::testing::Test {
  protected:
    FakeHttpServer server;
};

TEST_F(RequestWithStatus, ComposesTheExactRequest) {
    // The default order after Host is Accept, Referer (the request's own URL), Accept-Language,
    // then User-Agent, with no Connection line.
    const StatusCase cases[] = {
        {"defaults",
         [](HttpRequestOptions&) {},
         {"GET /s HTTP/1.1", "Host: {host}", "Accept: */*", "Referer: {base}/s",
          "Accept-Language: zh-cn", kDefaultAgent},
         ""},
        {"POST default content type",
         [](HttpRequestOptions& o) {
             // A POST with text and no given Content-Type gets the form type, and "a=1" gives
             // Content-Length 3.
             o.method = kHttpPost;
             o.bodyText = "a=1";
         },
         {"POST /s HTTP/1.1", "Host: {host}", "Accept: */*", "Referer: {base}/s",
          "Accept-Language: zh-cn", kDefaultAgent,
          "Content-Type: application/x-www-form-urlencoded", "Content-Length: 3"},
         "a=1"},
        {"keep-alive line dropped, other values sent",
         [](HttpRequestOptions& o) {
             // In a block of several lines, the keep-alive Connection line is removed, while
             // "Connection: close" and the other lines are kept in their given order.
             o.headers = "Connection: keep-alive\r\nX-A: 1\r\nConnection: close";
             o.addDefaultHeaders = false;
         },
         {"GET /s HTTP/1.1", "Host: {host}", "X-A: 1", "Connection: close"},
         ""},
        {"one-line block is one header even for keep-alive",
         [](HttpRequestOptions& o) {
             // A block of one line is sent as a single header even when its value is keep-alive;
             // the header name is sent as "Connection".
             o.headers = "connection: keep-alive";
             o.addDefaultHeaders = false;
         },
         {"GET /s HTTP/1.1", "Host: {host}", "Connection: keep-alive"},
         ""},
        {"channel-1 style block suppresses every default",
         [](HttpRequestOptions& o) {
             // Each given Accept, Referer, Accept-Language and User-Agent replaces its default
             // instead of being sent alongside it. The keep-alive line is dropped, and
             // "accept-language" is sent as "Accept-Language".
             o.headers =
                 "Accept: application/json\r\nReferer: https://r/\r\naccept-language: en\r\n"
                 "User-Agent: UA\r\nConnection: keep-alive\r\nCookie: c=1";
         },
         {"GET /s HTTP/1.1", "Host: {host}", "Accept: application/json", "Referer: https://r/",
          "Accept-Language: en", "User-Agent: UA", "Cookie: c=1"},
         ""},
        {"cookies with their own prefix",
         [](HttpRequestOptions& o) {
             // The "Cookie:" prefix is kept together with the space after it, and one more space
             // is added, so the line reads "Cookie:  a=1" with two spaces.
             o.cookies = "Cookie: a=1";
             o.addDefaultHeaders = false;
             o.headers = "X-B: 2";
         },
         {"GET /s HTTP/1.1", "Host: {host}", "Cookie:  a=1", "X-B: 2"},
         ""},
        {"line break inside a cookie value",
         [](HttpRequestOptions& o) {
             // Everything from the CR onward is cut, so only "a=1" is sent and no X-Injected line
             // appears.
             o.cookies = "a=1\rX-Injected: 1";
             o.addDefaultHeaders = false;
         },
         {"GET /s HTTP/1.1", "Host: {host}", "Cookie: a=1"},
         ""},
        {"GET sends a given body",
         [](HttpRequestOptions& o) {
             // bodyBytes takes precedence over bodyText and is sent even with GET: Content-Length
             // is 3 and no Content-Type is added.
             o.bodyBytes = "raw";
             o.bodyText = "ignored";
             o.addDefaultHeaders = false;
         },
         {"GET /s HTTP/1.1", "Host: {host}", "Content-Length: 3"},
         "raw"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record first makes requests()[0] this case's request.
        server.clearRequests();
        HttpRequestOptions options;
        options.url = withServer(server, "{base}/s");
        c.setUp(options);
        httpRequestWithStatus(options);
        // ASSERT ends the test here, so requests()[0] is never read from an empty record.
        ASSERT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(server.requests()[0].raw, expectedRequest(server, c.requestLines, c.requestBody));
    }
}

TEST_F(RequestWithStatus, WritesBackTheCompletedBlock) {
    HttpRequestOptions options;
    options.url = server.baseUrl() + "/s";
    options.headers = "x-a: 1";
    httpRequestWithStatus(options);
    // The written-back block starts with the given line, its name cased as "X-A", followed by the
    // defaults that were added. It has no Host line.
    EXPECT_EQ(options.headers, withServer(server,
                                          "X-A: 1\r\nAccept: */*\r\nReferer: {base}/s\r\n"
                                          "Accept-Language: zh-cn\r\n" +
                                              kDefaultAgent));
}

TEST_F(RequestWithStatus, ReturnsStatusHeadersAndCookies) {
    ScriptedResponse answer = ScriptedResponse::ok("missing");
    answer.status = 404;
    answer.reason = "Not Found";
    answer.withHeader("Set-Cookie", "a=1; path=/elsewhere").withHeader("Set-Cookie", "b=2");
    server.enqueue(answer);

    HttpRequestOptions options;
    options.url = server.baseUrl();
    // The body is returned for a 404 as well.
    EXPECT_EQ(httpRequestWithStatus(options), "missing");
    EXPECT_EQ(options.statusCode, 404);
    // The response headers come back in the server's order, joined by CR LF, with no status line.
    // The 7 in Content-Length is the length of "missing".
    EXPECT_EQ(options.responseHeaders,
              "Set-Cookie: a=1; path=/elsewhere\r\nSet-Cookie: b=2\r\nContent-Length: 7");
    // Only name=value pairs are kept, joined by "; ". A cookie whose path does not match this URL
    // is still included.
    EXPECT_EQ(options.returnedCookies, "a=1; b=2");
}

TEST_F(RequestWithStatus, CookieRulesAndMerge) {
    struct CookieCase {
        std::string cookies;
        bool merge;
        std::string returned, cookiesAfter;
    };
    // With merge on, the returned cookie comes first and the given one follows, and cookies is
    // overwritten with the result. With merge off, the "Cookie:" prefix is stripped but its space
    // stays, leaving " x=1". The lowercase prefix is also recognised.
    const CookieCase cases[] = {
        {"x=1", true, "a=1; x=1", "a=1; x=1"},
        {"Cookie: x=1", false, "a=1", " x=1"},
        {"cookie: x=1", true, "a=1; x=1", "a=1; x=1"},
    };
    for (const CookieCase& c : cases) {
        server.enqueue(ScriptedResponse::ok("").withHeader("Set-Cookie", "a=1; path=/elsewhere"));
        HttpRequestOptions options;
        options.url = server.baseUrl();
        options.cookies = c.cookies;
        options.mergeReturnedCookies = c.merge;
        httpRequestWithStatus(options);
        EXPECT_EQ(options.returnedCookies, c.returned) << c.cookies;
        EXPECT_EQ(options.cookies, c.cookiesAfter) << c.cookies;
    }
}

TEST_F(RequestWithStatus, ProxyCredentialsOnlyInBasicMode) {
    // Mode 1 must send exactly this Basic value; mode 2 must send no Proxy-Authorization header at
    // all.
    for (int mode : {1, 2}) {
        server.clearRequests();
        HttpRequestOptions options;
        // The host cannot resolve, so the request reaches the fake server only as a proxy, and the
        // request line carries the absolute URL.
        options.url = "http://tracker.invalid/q";
        options.proxy = "127.0.0.1:" + std::to_string(server.port());
        options.proxyUser = "user";
        options.proxyPassword = "secret";
        options.proxyAuthMode = mode;
        options.addDefaultHeaders = false;
        httpRequestWithStatus(options);
        ASSERT_EQ(server.requestCount(), 1u);
        RecordedRequest request = server.requests()[0];
        EXPECT_EQ(request.requestLine, "GET http://tracker.invalid/q HTTP/1.1");
        EXPECT_EQ(request.header("Proxy-Authorization"), mode == 1 ? "Basic dXNlcjpzZWNyZXQ=" : "")
            << mode;
        // hasHeader separates a missing header from an empty one, which header() alone cannot do.
        EXPECT_EQ(request.hasHeader("Proxy-Authorization"), mode == 1);
    }
}

// Unlike the other two request functions, every hop of this one takes the
// proxy: a redirect to https asks the proxy for a tunnel instead of going
// direct. The proxy refuses the tunnel, so nothing comes back.
TEST(RequestWithStatusProxy, RedirectToHttpsKeepsTheProxy) {
    FakeHttpServer proxy;
    FakeHttpServer secure(FakeServerOptions{.tls = true});
    secure.setDefaultResponse(ScriptedResponse::ok("direct"));
    const std::string secureAuthority = "127.0.0.1:" + std::to_string(secure.port());
    // The proxy refuses every CONNECT with 403 and answers anything else with a redirect to the
    // TLS server.
    proxy.setHandler([&secure](const RecordedRequest& request) {
        if (request.method == "CONNECT") {
            ScriptedResponse refused = ScriptedResponse::ok("");
            refused.status = 403;
            refused.reason = "Forbidden";
            return refused;
        }
        return ScriptedResponse::redirect(302, secure.baseUrl() + "/next");
    });
    HttpRequestOptions options;
    options.url = "http://tracker.invalid/a";
    options.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    // With the CA given, a direct connection would succeed and return "direct", so an empty result
    // shows that the proxy was used.
    options.extraCaFile = FakeHttpServer::caFile();
    EXPECT_EQ(httpRequestWithStatus(options), "");
    EXPECT_EQ(options.statusCode, 0);
    const std::vector<RecordedRequest> seen = proxy.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].requestLine, "GET http://tracker.invalid/a HTTP/1.1");
    // The tunnel is requested for the host:port authority of the redirect target.
    EXPECT_EQ(seen[1].requestLine, "CONNECT " + secureAuthority + " HTTP/1.1");
    EXPECT_EQ(secure.requestCount(), 0u);
}

TEST_F(RequestWithStatus, KeepsCookiesAcrossItsOwnRedirectsOnly) {
    // /login sets sess and redirects to /home; every other page echoes the Cookie header it
    // received.
    server.setHandler([](const RecordedRequest& request) {
        if (request.target == "/login") {
            return ScriptedResponse::redirect(302, "/home")
                .withHeader("Set-Cookie", "sess=1; path=/");
        }
        return ScriptedResponse::ok("cookie:" + request.header("Cookie"));
    });
    HttpRequestOptions first;
    first.url = server.baseUrl() + "/login";
    // The cookie set on the redirect is sent on the hop that follows it within the same call.
    EXPECT_EQ(httpRequestWithStatus(first), "cookie:sess=1");
    EXPECT_EQ(first.statusCode, 200);

    HttpRequestOptions second;
    second.url = server.baseUrl() + "/home";
    // A separate call starts without that cookie.
    EXPECT_EQ(httpRequestWithStatus(second), "cookie:");

    HttpRequestOptions stopped;
    stopped.url = server.baseUrl() + "/login";
    // With noRedirect, the 302 itself is the result: the status is 302 and the body is empty.
    stopped.noRedirect = true;
    EXPECT_EQ(httpRequestWithStatus(stopped), "");
    EXPECT_EQ(stopped.statusCode, 302);
}

TEST_F(RequestWithStatus, RedirectThatNeverArrivesGivesStatusZero) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort()) + "/gone";
    server.setHandler([dead](const RecordedRequest& request) {
        // /dead redirects to a closed port, and every other page redirects to /loop, so /loop
        // redirects to itself without end.
        return ScriptedResponse::redirect(302, request.target == "/dead" ? dead : "/loop");
    });
    for (const char* page : {"/dead", "/loop"}) {
        server.clearRequests();
        HttpRequestOptions options;
        options.url = server.baseUrl() + page;
        EXPECT_EQ(httpRequestWithStatus(options), "") << page;
        EXPECT_EQ(options.statusCode, 0) << page;
        // The chain is cut off after at most 11 requests, and a cut-off chain also gives status 0.
        EXPECT_LE(server.requestCount(), 11u) << page;
    }
}

TEST(RequestWithStatusFailure, UnreachablePortGivesStatusZero) {
    HttpRequestOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    options.cookies = "x=1";
    // A stale 99 must be reset to 0; the headers come back empty, and the returned cookies are
    // just the given ones.
    options.statusCode = 99;
    EXPECT_EQ(httpRequestWithStatus(options), "");
    EXPECT_EQ(options.statusCode, 0);
    EXPECT_EQ(options.responseHeaders, "");
    EXPECT_EQ(options.returnedCookies, "x=1");
}

TEST(RequestWithStatusFailure, DroppedBodyAndSilentServerGiveNothing) {
    FakeHttpServer server;
    ScriptedResponse dropped = ScriptedResponse::ok("complete body");
    // Only 4 of the 13 body bytes are sent, and a partial body must not be returned.
    dropped.dropAfterBodyBytes = 4;
    server.enqueue(dropped);
    ScriptedResponse late = ScriptedResponse::ok("too late");
    // Queued second, this answer goes to the second call, whose 1 s time-out runs out during the 4
    // s wait.
    late.delay = std::chrono::seconds(4);
    server.enqueue(late);

    HttpRequestOptions options;
    options.url = server.baseUrl();
    EXPECT_EQ(httpRequestWithStatus(options), "");
    EXPECT_EQ(options.statusCode, 0);

    HttpRequestOptions waiting;
    waiting.url = server.baseUrl();
    waiting.timeoutSeconds = 1;
    EXPECT_EQ(httpRequestWithStatus(waiting), "");
    EXPECT_EQ(waiting.statusCode, 0);
}

// 1 s is too short for the answer; -1 keeps the transport's limits and a
// negative count such as -5 means the 15 s default, so both wait for it.
TEST(RequestWithStatusFailure, TimeOutSecondsAndItsSpecialValues) {
    FakeHttpServer server;
    server.setHandler([](const RecordedRequest&) {
        ScriptedResponse slow = ScriptedResponse::ok("slow");
        // A 2.5 s wait is longer than the 1 s limit but shorter than the 15 s default.
        slow.delay = std::chrono::milliseconds(2500);
        return slow;
    });
    for (int seconds : {1, -1, -5}) {
        HttpRequestOptions options;
        options.url = server.baseUrl();
        options.timeoutSeconds = seconds;
        EXPECT_EQ(httpRequestWithStatus(options), seconds == 1 ? "" : "slow") << seconds;
    }
}

TEST(RequestWithStatusTls, UntrustedCertificateGivesNothing) {
    FakeHttpServer server(FakeServerOptions{.tls = true});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    HttpRequestOptions options;
    options.url = server.baseUrl();
    EXPECT_EQ(httpRequestWithStatus(options), "");
    EXPECT_EQ(options.statusCode, 0);

    // The same options are reused: once the CA is given, the handshake succeeds and the status
    // code becomes 200.
    options.extraCaFile = FakeHttpServer::caFile();
    EXPECT_EQ(httpRequestWithStatus(options), "secret");
    EXPECT_EQ(options.statusCode, 200);
}

}  // namespace

// httpRequestBytes: the exact request each option set produces, the values
// written back, the process cookie store, and the failure paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "http/request_bytes.h"
#include "request_test_support.h"
#include "text/charset.h"

namespace {

// One table row: how the options are set, the request the server must receive line by line, its
// body, and the header block expected back in options.headers; {base} and {host} stand for the
// server's address.
struct BytesCase {
    const char* name;
    std::function<void(HttpRequestOptions&)> setUp;  // url is "{base}/p?q=1" unless set
    std::initializer_list<std::string> requestLines;
    std::string requestBody;
    std::string headersAfter;  // the block written back
};

// The fixture's server lives for one test; rows of a table share it and clear its record between
// them.
class RequestBytes : public ::testing::Test {
  protected:
    FakeHttpServer server;
};

TEST_F(RequestBytes, ComposesTheExactRequest) {
    // Across the rows, after Host come the agent and the given lines, then the defaults Accept,
    // Referer (the URL itself) and Accept-Language when added, then Cookie; User-Agent defaults to
    // kDefaultAgent in the request but is written back only when given.
    const BytesCase cases[] = {
        {"GET defaults",
         [](HttpRequestOptions&) {},
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Accept: */*",
          "Referer: {base}/p?q=1", "Accept-Language: zh-cn"},
         "",
         "Accept: */*\r\nReferer: {base}/p?q=1\r\nAccept-Language: zh-cn"},
        {"POST without body",
         [](HttpRequestOptions& o) { o.method = kHttpPost; },
         {"POST /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Accept: */*",
          "Referer: {base}/p?q=1", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded", "Content-Length: 0"},
         "",
         "Accept: */*\r\nReferer: {base}/p?q=1\r\nAccept-Language: zh-cn\r\n"
         "Content-Type: application/x-www-form-urlencoded"},
        {"unknown method code",
         [](HttpRequestOptions& o) { o.method = 9; },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Accept: */*",
          "Referer: {base}/p?q=1", "Accept-Language: zh-cn"},
         "",
         "Accept: */*\r\nReferer: {base}/p?q=1\r\nAccept-Language: zh-cn"},
        {"GET keeps its body text back",
         [](HttpRequestOptions& o) {
             // A GET sends no body and gets no Content-Length, whatever body text is set.
             o.bodyText = "x=1";
             o.addDefaultHeaders = false;
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent},
         "",
         ""},
        {"PUT sends the body text",
         [](HttpRequestOptions& o) {
             o.method = kHttpPut;
             o.bodyText = "x=1";
             o.addDefaultHeaders = false;
         },
         {"PUT /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Content-Length: 3"},
         "x=1",
         ""},
        {"body bytes win over body text",
         [](HttpRequestOptions& o) {
             // The given Content-Type is the only one sent, and the body bytes replace the body
             // text.
             o.method = kHttpPost;
             o.bodyText = "text";
             // The bytes hold a NUL, so the length must come from the string size; Content-Length
             // 3 counts it.
             o.bodyBytes = std::string("b\0b", 3);
             o.headers = "Content-Type: application/octet-stream";
             o.addDefaultHeaders = false;
         },
         {"POST /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent,
          "Content-Type: application/octet-stream", "Content-Length: 3"},
         std::string("b\0b", 3),
         "Content-Type: application/octet-stream"},
        {"lower-case user agent line",
         [](HttpRequestOptions& o) { o.headers = "user-agent: X"; },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", "User-Agent: X", "Accept: */*",
          "Referer: {base}/p?q=1", "Accept-Language: zh-cn"},
         "",
         "User-Agent: X\r\nAccept: */*\r\nReferer: {base}/p?q=1\r\nAccept-Language: zh-cn"},
        // The agent is read from the first "User-Agent:" anywhere in the block,
        // here inside another line; a bare line break after it must not reach
        // the request.
        {"user agent text running over a line break",
         [](HttpRequestOptions& o) {
             // The agent is sent as its own line after Host, while the X-Note line still carries
             // the same text unchanged.
             o.headers = "X-Note: User-Agent: evil\nX-Injected: 1";
             o.addDefaultHeaders = false;
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", "User-Agent: evil", "X-Note: User-Agent: evil"},
         "",
         "X-Note: User-Agent: evil\nX-Injected: 1"},
        {"given user agent and accept",
         [](HttpRequestOptions& o) { o.headers = "User-Agent: UA1\r\nAccept: a"; },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", "User-Agent: UA1", "Accept: a",
          "Referer: {base}/p?q=1", "Accept-Language: zh-cn"},
         "",
         "User-Agent: UA1\r\nAccept: a\r\nReferer: {base}/p?q=1\r\nAccept-Language: zh-cn"},
        {"no defaults, only the cookie line",
         [](HttpRequestOptions& o) {
             o.addDefaultHeaders = false;
             // With the header block empty, the written-back block begins with CRLF before the
             // Cookie line.
             o.cookies = "a=1; b=2";
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Cookie: a=1; b=2"},
         "",
         "\r\nCookie: a=1; b=2"},
        {"cookies given empty",
         [](HttpRequestOptions& o) { o.cookies = ""; },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Accept: */*",
          "Referer: {base}/p?q=1", "Accept-Language: zh-cn"},
         "",
         "Accept: */*\r\nReferer: {base}/p?q=1\r\nAccept-Language: zh-cn"},
        {"cookies that carry their own prefix",
         [](HttpRequestOptions& o) {
             o.addDefaultHeaders = false;
             o.headers = "X-A: 1";
             // A value that already starts with "Cookie: " is sent once, not as "Cookie: Cookie:
             // a=1".
             o.cookies = "Cookie: a=1";
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "X-A: 1", "Cookie: a=1"},
         "",
         "X-A: 1\r\nCookie: a=1"},
        {"search service block",
         [](HttpRequestOptions& o) {
             o.headers = "Client-Ip: 10.1.2.3\r\nUser-Agent: UA3";
             // Client-Ip keeps its place ahead of the given User-Agent, and the cookie line comes
             // after the defaults.
             o.cookies = "BAIDUID=k";
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", "Client-Ip: 10.1.2.3", "User-Agent: UA3",
          "Accept: */*", "Referer: {base}/p?q=1", "Accept-Language: zh-cn", "Cookie: BAIDUID=k"},
         "",
         "Client-Ip: 10.1.2.3\r\nUser-Agent: UA3\r\nAccept: */*\r\nReferer: {base}/p?q=1\r\n"
         "Accept-Language: zh-cn\r\nCookie: BAIDUID=k"},
        {"names kept as written",
         [](HttpRequestOptions& o) {
             // The line without a colon is dropped from the request but kept in the written-back
             // block.
             o.headers = "x-requested-with: y\r\nbroken\r\ncontent-type: text/plain";
             o.method = kHttpPost;
             o.bodyText = "z";
             // With normalising off the names go out as written, and the given content-type, even
             // in lower case, keeps the default Content-Type line out.
             o.normaliseHeaderCase = false;
         },
         {"POST /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "x-requested-with: y",
          "content-type: text/plain", "Accept: */*", "Referer: {base}/p?q=1",
          "Accept-Language: zh-cn", "Content-Length: 1"},
         "z",
         "x-requested-with: y\r\nbroken\r\ncontent-type: text/plain\r\nAccept: */*\r\n"
         "Referer: {base}/p?q=1\r\nAccept-Language: zh-cn"},
        {"header with an empty value",
         [](HttpRequestOptions& o) {
             // By default the name is normalised to X-Empty in both the request and the
             // written-back block, and the empty value keeps its line.
             o.headers = "x-empty:";
             o.addDefaultHeaders = false;
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "X-Empty:"},
         "",
         "X-Empty:"},
        {"line break inside a cookie value",
         [](HttpRequestOptions& o) {
             o.addDefaultHeaders = false;
             // Only the part before the line break is sent as the cookie line; the whole value,
             // line break included, is written back.
             o.cookies = "a=1\nX-Injected: 1";
         },
         {"GET /p?q=1 HTTP/1.1", "Host: {host}", kDefaultAgent, "Cookie: a=1"},
         "",
         "\r\nCookie: a=1\nX-Injected: 1"},
        {"URL without scheme",
         [this](HttpRequestOptions& o) {
             // Without a scheme the URL is still requested, and the Referer is the URL as given,
             // without a scheme.
             o.url = "127.0.0.1:" + std::to_string(server.port()) + "/Path";
         },
         {"GET /Path HTTP/1.1", "Host: {host}", kDefaultAgent, "Accept: */*",
          "Referer: {host}/Path", "Accept-Language: zh-cn"},
         "",
         "Accept: */*\r\nReferer: {host}/Path\r\nAccept-Language: zh-cn"},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests of earlier rows are cleared, so the count and index 0 refer to this row only.
        server.clearRequests();
        HttpRequestOptions options;
        options.url = withServer(server, "{base}/p?q=1");
        c.setUp(options);
        // Kept to check that a GET never writes its body text into bodyBytes; other methods do, as
        // the next test shows.
        std::string bodyBytesBefore = options.bodyBytes;

        // The return is expected empty for every row, so the rows differ only in the request and
        // the written-back block.
        EXPECT_EQ(httpRequestBytes(options), "");
        ASSERT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(server.requests()[0].raw, expectedRequest(server, c.requestLines, c.requestBody));
        EXPECT_EQ(options.headers, withServer(server, c.headersAfter));
        if (options.method == kHttpGet) {
            EXPECT_EQ(options.bodyBytes, bodyBytesBefore);
        }
    }
}

TEST_F(RequestBytes, BodyTextIsWrittenBackAsBodyBytesForNonGetMethods) {
    HttpRequestOptions options;
    options.url = server.baseUrl();
    options.method = kHttpDelete;
    options.bodyText = "id=7";
    httpRequestBytes(options);
    // For a non-GET method the body text that was sent is also copied into bodyBytes.
    EXPECT_EQ(options.bodyBytes, "id=7");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].requestLine, "DELETE / HTTP/1.1");
    EXPECT_EQ(server.requests()[0].body, "id=7");
}

TEST_F(RequestBytes, ReturnsBodyHeadersAndCollectedCookies) {
    // The body is labelled gzip but comes back byte for byte, NUL included, so the call does not
    // decode it.
    ScriptedResponse answer = ScriptedResponse::ok(std::string("\x1F\x8B\0raw", 6));
    answer.withHeader("Content-Encoding", "gzip")
        .withHeader("Set-Cookie", "a=1; path=/elsewhere")
        .withHeader("Set-Cookie", "b=2; Path=/elsewhere")
        .withHeader("Set-Cookie", "csrftoken=T0K; Path=/elsewhere; Secure");
    answer.chunked = true;
    server.enqueue(answer);

    HttpRequestOptions options;
    options.url = server.baseUrl() + "/";
    EXPECT_EQ(httpRequestBytes(options), std::string("\x1F\x8B\0raw", 6));
    // The written-back headers are the status line and header lines joined by CRLF, with no
    // trailing CRLF; a chunked answer still lists Transfer-Encoding.
    EXPECT_EQ(options.responseHeaders,
              "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nSet-Cookie: a=1; path=/elsewhere\r\n"
              "Set-Cookie: b=2; Path=/elsewhere\r\n"
              "Set-Cookie: csrftoken=T0K; Path=/elsewhere; Secure\r\n"
              "Transfer-Encoding: chunked");
    // Only the name=value pairs are collected, in arrival order and joined by "; "; path and
    // Secure are dropped.
    EXPECT_EQ(options.returnedCookies, "a=1; b=2; csrftoken=T0K");
    // No cookies were given, so nothing is written into cookies.
    EXPECT_FALSE(options.cookies.has_value());
}

TEST_F(RequestBytes, MergesReturnedCookiesIntoGivenCookies) {
    const auto answer = [] {
        return ScriptedResponse::ok("")
            .withHeader("Set-Cookie", "a=1; path=/elsewhere")
            .withHeader("Set-Cookie", "b=2; path=/elsewhere");
    };
    struct MergeCase {
        std::optional<std::string> cookies;
        bool merge;
        std::string returned;
        std::optional<std::string> cookiesAfter;
    };
    // Merging replaces same-named values and adds new names: a=0 becomes a=1, b=2 is added and c=3
    // is kept. When merged, returnedCookies holds the whole merged list; without merging it holds
    // only what the server set and cookies stay as given. Cookies left unset stay unset.
    const MergeCase cases[] = {
        {"a=0; c=3", true, "a=1; b=2; c=3", "a=1; b=2; c=3"},
        {"a=0; c=3", false, "a=1; b=2", "a=0; c=3"},
        {"", true, "a=1; b=2", "a=1; b=2"},
        {std::nullopt, true, "a=1; b=2", std::nullopt},
    };
    for (const MergeCase& c : cases) {
        server.enqueue(answer());
        HttpRequestOptions options;
        options.url = server.baseUrl();
        options.cookies = c.cookies;
        options.mergeReturnedCookies = c.merge;
        httpRequestBytes(options);
        EXPECT_EQ(options.returnedCookies, c.returned);
        EXPECT_EQ(options.cookies, c.cookiesAfter);
    }
}

// Cookies set elsewhere in these tests are scoped to 127.0.0.1 and a path
// never requested; these are scoped to localhost and a path of this run.
TEST_F(RequestBytes, ProcessCookieStoreCarriesCookiesUnlessCookiesAreGiven) {
    // The path of this run holds the port, so cookies stored by other tests never match it.
    const std::string scope = "/run" + std::to_string(server.port());
    server.setHandler([scope](const RecordedRequest& request) {
        ScriptedResponse answer = ScriptedResponse::ok(request.header("Cookie"));
        if (request.target == scope + "/start") {
            answer.withHeader("Set-Cookie", "sid=S1; path=" + scope);
        }
        if (request.target == scope + "/given") {
            answer.withHeader("Set-Cookie", "given=G; path=" + scope);
        }
        return answer;
    });
    const auto fetch = [&](const std::string& page, std::optional<std::string> cookies) {
        HttpRequestOptions options;
        options.url = "http://localhost:" + std::to_string(server.port()) + scope + page;
        options.cookies = std::move(cookies);
        return httpRequestBytes(options);
    };

    EXPECT_EQ(fetch("/start", std::nullopt), "");
    EXPECT_EQ(fetch("/next", std::nullopt), "sid=S1");
    // With cookies given, only they are sent, and the given=G cookie from the answer does not
    // enter the store, as the last fetch shows.
    EXPECT_EQ(fetch("/given", std::string("x=1")), "x=1");
    // An empty given string sends no Cookie line and still keeps the store out.
    EXPECT_EQ(fetch("/given", std::string("")), "");
    EXPECT_EQ(fetch("/last", std::nullopt), "sid=S1");
}

TEST_F(RequestBytes, ErrorStatusIsAnsweredLikeAnyOther) {
    for (int status : {404, 500}) {
        ScriptedResponse answer = ScriptedResponse::ok("failure page");
        answer.status = status;
        answer.reason = status == 404 ? "Not Found" : "Internal Server Error";
        server.enqueue(answer);
        HttpRequestOptions options;
        options.url = server.baseUrl();
        EXPECT_EQ(httpRequestBytes(options), "failure page");
        // "HTTP/1.1 " is nine characters and the code three more, so 12 characters hold the start
        // of the status line.
        EXPECT_EQ(options.responseHeaders.substr(0, 12), "HTTP/1.1 " + std::to_string(status));
    }
}

TEST_F(RequestBytes, FollowsRedirectsUnlessTold) {
    server.setHandler([](const RecordedRequest& request) {
        if (request.target == "/old") {
            return ScriptedResponse::redirect(302, "/new")
                .withHeader("Set-Cookie", "r=1; path=/elsewhere");
        }
        return ScriptedResponse::ok("arrived at " + request.target);
    });
    HttpRequestOptions followed;
    followed.url = server.baseUrl() + "/old";
    EXPECT_EQ(httpRequestBytes(followed), "arrived at /new");
    // After following, the written-back headers are those of the last answer only; 15 is the
    // length of "arrived at /new".
    EXPECT_EQ(followed.responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 15");
    // The followed request carries the first URL as its Referer.
    EXPECT_EQ(server.requests().back().header("Referer"), server.baseUrl() + "/old");

    HttpRequestOptions stopped;
    stopped.url = server.baseUrl() + "/old";
    // With noRedirect the 302 itself is the result: its empty body, its headers and the cookie it
    // set, and the server sees one request.
    stopped.noRedirect = true;
    server.clearRequests();
    EXPECT_EQ(httpRequestBytes(stopped), "");
    EXPECT_EQ(stopped.responseHeaders,
              "HTTP/1.1 302 Found\r\nLocation: /new\r\nSet-Cookie: r=1; path=/elsewhere\r\n"
              "Content-Length: 0");
    EXPECT_EQ(stopped.returnedCookies, "r=1");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RequestBytes, RedirectThatNeverArrivesGivesNothing) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort()) + "/gone";
    server.setHandler([dead](const RecordedRequest& request) {
        // /dead points at a closed port; any other target redirects to /loop, so /loop redirects
        // to itself without end.
        return ScriptedResponse::redirect(302, request.target == "/dead" ? dead : "/loop")
            .withHeader("Set-Cookie", "r=1; path=/elsewhere");
    });
    for (const char* page : {"/dead", "/loop"}) {
        server.clearRequests();
        HttpRequestOptions options;
        options.url = server.baseUrl() + page;
        EXPECT_EQ(httpRequestBytes(options), "") << page;
        // A chain that never arrives clears the written-back values, including the cookie the
        // redirects set.
        EXPECT_EQ(options.responseHeaders, "") << page;
        EXPECT_EQ(options.returnedCookies, "") << page;
        // Following stops after a bounded number of hops, so the loop reaches the server at most
        // 11 times.
        EXPECT_LE(server.requestCount(), 11u) << page;
    }
}

TEST_F(RequestBytes, GoesThroughTheGivenProxy) {
    HttpRequestOptions options;
    // Names under .invalid never resolve, so the answer can only come through the proxy.
    options.url = "http://tracker.invalid/a?b=1";
    options.proxy = "127.0.0.1:" + std::to_string(server.port());
    options.addDefaultHeaders = false;
    server.enqueue(ScriptedResponse::ok("from proxy"));
    EXPECT_EQ(httpRequestBytes(options), "from proxy");
    ASSERT_EQ(server.requestCount(), 1u);
    // Through a proxy the request line carries the absolute URL, and Host is taken from it.
    EXPECT_EQ(server.requests()[0].requestLine, "GET http://tracker.invalid/a?b=1 HTTP/1.1");
    EXPECT_EQ(server.requests()[0].header("Host"), "tracker.invalid");
}

// The proxy of a plain request serves plain HTTP only: a redirect from it to
// an https address is followed directly, not through the proxy.
TEST(RequestBytesProxy, RedirectToHttpsLeavesThePlainProxy) {
    FakeHttpServer proxy;
    FakeHttpServer secure(FakeServerOptions{.tls = true});
    secure.setDefaultResponse(ScriptedResponse::ok("direct"));
    proxy.enqueue(ScriptedResponse::redirect(302, secure.baseUrl() + "/next"));
    HttpRequestOptions options;
    options.url = "http://tracker.invalid/a";
    options.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    options.extraCaFile = FakeHttpServer::caFile();
    EXPECT_EQ(httpRequestBytes(options), "direct");
    // The proxy sees only the first request; the https address is then fetched straight from the
    // secure server.
    ASSERT_EQ(proxy.requestCount(), 1u);
    EXPECT_EQ(proxy.requests()[0].requestLine, "GET http://tracker.invalid/a HTTP/1.1");
    ASSERT_EQ(secure.requestCount(), 1u);
    EXPECT_EQ(secure.requests()[0].requestLine, "GET /next HTTP/1.1");
}

TEST(RequestBytesFailure, UnreachablePortGivesNothing) {
    HttpRequestOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    // A cookie whose value is "deleted" is dropped even when no answer comes: both outputs keep
    // only a=1.
    options.cookies = "a=1; b=deleted";
    options.responseHeaders = "stale";
    options.returnedCookies = "stale";
    EXPECT_EQ(httpRequestBytes(options), "");
    // A failed connection clears the stale header text rather than leaving it.
    EXPECT_EQ(options.responseHeaders, "");
    EXPECT_EQ(options.returnedCookies, "a=1");
    EXPECT_EQ(options.cookies, "a=1");
}

TEST_F(RequestBytes, LargeHeaderBlockKeepsItsCookies) {
    // The cookie follows a 6000-byte header and is still collected.
    server.enqueue(ScriptedResponse::ok("")
                       .withHeader("X-Padding", std::string(6000, 'p'))
                       .withHeader("Set-Cookie", "late=1; path=/elsewhere"));
    HttpRequestOptions options;
    options.url = server.baseUrl();
    httpRequestBytes(options);
    EXPECT_GT(options.responseHeaders.size(), 6000u);
    EXPECT_EQ(options.returnedCookies, "late=1");
}

TEST(RequestBytesFailure, UnusableHostLeavesEverythingAsItWas) {
    HttpRequestOptions options;
    // Unlike an unreachable port, this URL is refused before any request: no default headers are
    // added and the stale header text stays.
    options.url = "http://shop?x=1";
    options.headers = "X-A: 1";
    options.responseHeaders = "stale";
    EXPECT_EQ(httpRequestBytes(options), "");
    EXPECT_EQ(options.headers, "X-A: 1");
    EXPECT_EQ(options.responseHeaders, "stale");
}

TEST(RequestBytesFailure, ConnectionDroppedMidBodyKeepsWhatArrived) {
    FakeHttpServer server;
    ScriptedResponse answer = ScriptedResponse::ok("complete body");
    answer.dropAfterBodyBytes = 4;
    server.enqueue(answer);
    HttpRequestOptions options;
    options.url = server.baseUrl();
    // The four bytes that arrived are returned, and the answer's headers are written back though
    // Content-Length announced 13.
    EXPECT_EQ(httpRequestBytes(options), "comp");
    EXPECT_EQ(options.responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 13");
}

TEST(RequestBytesTls, VerifiesTheCertificate) {
    FakeHttpServer server(FakeServerOptions{.tls = true});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    HttpRequestOptions untrusted;
    untrusted.url = server.baseUrl() + "/a";
    // Without the test authority the handshake fails, so no request is recorded and nothing is
    // written back.
    EXPECT_EQ(httpRequestBytes(untrusted), "");
    EXPECT_EQ(untrusted.responseHeaders, "");
    EXPECT_EQ(server.requestCount(), 0u);

    HttpRequestOptions trusted;
    trusted.url = "https://localhost:" + std::to_string(server.port()) + "/a";
    trusted.extraCaFile = FakeHttpServer::caFile();
    // With the test authority trusted the request goes through and is recorded as arriving over
    // TLS.
    EXPECT_EQ(httpRequestBytes(trusted), "secret");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(server.requests()[0].overTls);
    EXPECT_EQ(server.requests()[0].requestLine, "GET /a HTTP/1.1");
}

TEST(RequestBytesTls, UnreadableCaFileFailsTheConnection) {
    FakeHttpServer server(FakeServerOptions{.tls = true});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    HttpRequestOptions options;
    options.url = server.baseUrl();
    // A CA file that cannot be read fails the connection; the request is not sent on the system
    // authorities alone.
    options.extraCaFile = "/nonexistent/ca.pem";
    EXPECT_EQ(httpRequestBytes(options), "");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(RequestBytesTls, RefusesACertificateForAnotherName) {
    // The authority is trusted, but the certificate is issued for other.example only, so the name
    // check refuses the connection.
    FakeHttpServer server(FakeServerOptions{.tls = true, .certificateNames = {"other.example"}});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    HttpRequestOptions options;
    options.url = server.baseUrl();
    options.extraCaFile = FakeHttpServer::caFile();
    EXPECT_EQ(httpRequestBytes(options), "");
    EXPECT_EQ(server.requestCount(), 0u);
}

// The system's authorities come from OpenSSL's default places, which
// SSL_CERT_FILE names; each case runs in a process of its own, so the
// authorities kept by the transport are built under this setting.
TEST(RequestBytesTls, TrustsTheSystemAuthoritiesWithoutAnExtraFile) {
    FakeHttpServer server(FakeServerOptions{.tls = true});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    setenv("SSL_CERT_FILE", FakeHttpServer::caFile().c_str(), 1);
    HttpRequestOptions options;
    options.url = server.baseUrl() + "/a";
    EXPECT_EQ(httpRequestBytes(options), "secret");
    // A second call must succeed too, still with no extra file given.
    EXPECT_EQ(httpRequestBytes(options), "secret");
    // Unset after the calls so that nothing later in this process takes the test authority for the
    // system's.
    unsetenv("SSL_CERT_FILE");
    EXPECT_EQ(server.requestCount(), 2u);
}

}  // namespace

// httpRequestText: its defaults, object-name rule, keep-alive and cookie
// lines, status texts, charset decoding and failure texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "http/request_text.h"
#include "request_test_support.h"
#include "text/charset.h"

namespace {

// These are the default header lines, in the order the requests below expect them. Header lines
// the caller supplies come before them, while Content-Type, Content-Length and the Cookie line are
// placed among or after them.
const std::string kAgent =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
const std::string kAccept = "Accept: text/html, application/xhtml+xml, */*";
const std::string kEncoding = "Accept-Encoding: gbk, GB2312";
const std::string kLanguage = "Accept-Language: zh-cn";
const std::string kCache = "Cache-Control: no-cache";

// One case for the exact-request test. `setUp` adjusts the options after the url is set.
// `requestLines` and `requestBody` are turned into the expected raw text by expectedRequest, and
// that text is compared byte for byte with what the server recorded.
struct TextCase {
    const char* name;
    std::string url;  // with {base}
    std::function<void(HttpRequestOptions&)> setUp;
    std::initializer_list<std::string> requestLines;
    std::string requestBody;
};

// Each test gets its own FakeHttpServer. Tests that loop over cases share it, so they clear its
// recorded requests before each case.
class RequestText : public ::testing::Test {
  protected:
    FakeHttpServer server;
};

TEST_F(RequestText, ComposesTheExactRequest) {
    // Worked example of the object-name rule: "{base}?x=1" has no slash after the host, so only
    // "/" is sent and the query is dropped. "{base}/?x=1" keeps the query.
    const TextCase cases[] = {
        {"channel-2 call",
         "{base}/API/kd.php?Express=12%2634",
         [](HttpRequestOptions&) {},
         {"GET /API/kd.php?Express=12%2634 HTTP/1.1", "Host: {host}", kAgent, kAccept, kEncoding,
          kLanguage, kCache},
         ""},
        {"query right after the host is not sent",
         "{base}?x=1",
         [](HttpRequestOptions&) {},
         {"GET / HTTP/1.1", "Host: {host}", kAgent, kAccept, kEncoding, kLanguage, kCache},
         ""},
        {"query after the slash is sent",
         "{base}/?x=1",
         [](HttpRequestOptions&) {},
         {"GET /?x=1 HTTP/1.1", "Host: {host}", kAgent, kAccept, kEncoding, kLanguage, kCache},
         ""},
        {"GET carries its body",
         "{base}/g",
         [](HttpRequestOptions& o) { o.bodyText = "k=v"; },
         {"GET /g HTTP/1.1", "Host: {host}", kAgent, kAccept, kEncoding, kLanguage, kCache,
          "Content-Length: 3"},
         "k=v"},
        {"POST default content type",
         "{base}/p",
         [](HttpRequestOptions& o) { o.method = kHttpPost; },
         {"POST /p HTTP/1.1", "Host: {host}", kAgent, kAccept, kEncoding, kLanguage,
          "Content-Type: application/x-www-form-urlencoded", kCache, "Content-Length: 0"},
         ""},
        {"last keep-alive line without break stays",
         "{base}/k",
         [](HttpRequestOptions& o) {
             // A keep-alive line with no line break after it is sent as it is. The next case shows
             // the same line removed when a break follows it, so the removal matches the line
             // together with its break.
             o.headers = "Connection: keep-alive";
             // With the defaults off, only the request line, Host and the caller's lines are sent,
             // which keeps the expected request short.
             o.addDefaultHeaders = false;
         },
         {"GET /k HTTP/1.1", "Host: {host}", "Connection: keep-alive"},
         ""},
        {"keep-alive line followed by a break goes",
         "{base}/k",
         [](HttpRequestOptions& o) { o.headers = "Connection: keep-alive\r\nX-A: 1"; },
         {"GET /k HTTP/1.1", "Host: {host}", "X-A: 1", kAgent, kAccept, kEncoding, kLanguage,
          kCache},
         ""},
        {"lower-case user agent suppresses the default",
         "{base}/u",
         [](HttpRequestOptions& o) { o.headers = "user-agent: X"; },
         {"GET /u HTTP/1.1", "Host: {host}", "User-Agent: X", kAccept, kEncoding, kLanguage,
          kCache},
         ""},
        {"user agent without blank does not",
         "{base}/u",
         [](HttpRequestOptions& o) { o.headers = "User-Agent:X"; },
         {"GET /u HTTP/1.1", "Host: {host}", "User-Agent:X", kAgent, kAccept, kEncoding, kLanguage,
          kCache},
         ""},
        {"cookie line at the end",
         "{base}/c",
         [](HttpRequestOptions& o) { o.cookies = "a=1"; },
         {"GET /c HTTP/1.1", "Host: {host}", kAgent, kAccept, kEncoding, kLanguage, kCache,
          "Cookie: a=1"},
         ""},
        {"cookies with their own prefix",
         "{base}/c",
         [](HttpRequestOptions& o) {
             // Cookie text that already starts with its own prefix gets no second "Cookie: "
             // prefix, and its lower-case name is kept.
             o.cookies = "cookie: a=1";
             o.addDefaultHeaders = false;
         },
         {"GET /c HTTP/1.1", "Host: {host}", "cookie: a=1"},
         ""},
        {"line break inside a cookie value",
         "{base}/c",
         [](HttpRequestOptions& o) {
             // The cookie text ends at the line break, so only "a=1" goes out and the rest never
             // becomes a header line of its own.
             o.cookies = "a=1\nX-Injected: 1";
             o.addDefaultHeaders = false;
         },
         {"GET /c HTTP/1.1", "Host: {host}", "Cookie: a=1"},
         ""},
        {"block cookie line wins",
         "{base}/c",
         [](HttpRequestOptions& o) {
             // A Cookie line in the caller's header block takes precedence, and the separate
             // cookie text is then not sent at all.
             o.headers = "Cookie: b=2";
             o.cookies = "a=1";
             o.addDefaultHeaders = false;
         },
         {"GET /c HTTP/1.1", "Host: {host}", "Cookie: b=2"},
         ""},
        {"server credentials",
         "{base}/s",
         [](HttpRequestOptions& o) {
             // The server user and password go out as a Basic Authorization line, the colon-joined
             // pair encoded as HTTP Basic authentication requires.
             o.serverUser = "u";
             o.serverPassword = "p";
             o.addDefaultHeaders = false;
         },
         {"GET /s HTTP/1.1", "Host: {host}", "Authorization: Basic dTpw"},
         ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorded requests makes the count and requests()[0] refer to this case
        // alone.
        server.clearRequests();
        HttpRequestOptions options;
        options.url = withServer(server, c.url);
        // The snapshot is taken after setUp. The check that follows then proves the call leaves
        // the caller's header block untouched, even in cases where the sent request lost its
        // keep-alive line.
        std::string headersBefore;
        c.setUp(options);
        headersBefore = options.headers;
        httpRequestText(options);
        // ASSERT rather than EXPECT, so that indexing requests()[0] is only reached when exactly
        // one request arrived.
        ASSERT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(server.requests()[0].raw, expectedRequest(server, c.requestLines, c.requestBody));
        EXPECT_EQ(options.headers, headersBefore);
        // statusText is the code and the reason phrase joined by a blank.
        EXPECT_EQ(options.statusText, "200 OK");
    }
}

// With noRedirect set, the 302 itself is the answer: its body comes back, and its Location is
// reported instead of followed.
TEST_F(RequestText, ReportsStatusHeadersCookiesAndLocation) {
    ScriptedResponse moved = ScriptedResponse::redirect(302, "http://next/x");
    moved.body = "moved";
    // Only the name=value part of each Set-Cookie reaches the cookie text, so "path=/elsewhere" is
    // dropped.
    moved.withHeader("Set-Cookie", "a=1; path=/elsewhere").withHeader("Set-Cookie", "b=2");
    server.enqueue(moved);

    HttpRequestOptions options;
    options.url = server.baseUrl() + "/old";
    options.noRedirect = true;
    options.cookies = "c=3";
    EXPECT_EQ(httpRequestText(options), "moved");
    EXPECT_EQ(options.statusText, "302 Found");
    EXPECT_EQ(options.redirectLocation, "http://next/x");
    // The new cookies a and b come first, followed by the caller's c=3. The merged text is also
    // written back into options.cookies.
    EXPECT_EQ(options.returnedCookies, "a=1; b=2; c=3");
    EXPECT_EQ(options.cookies, "a=1; b=2; c=3");
    EXPECT_EQ(options.rawBody, "moved");
    // The response headers hold the status line and every header line joined by CRLF, with no
    // final break.
    EXPECT_EQ(options.responseHeaders,
              "HTTP/1.1 302 Found\r\nLocation: http://next/x\r\nSet-Cookie: a=1; "
              "path=/elsewhere\r\nSet-Cookie: b=2\r\nContent-Length: 5");
}

// The redirect is followed, but its Set-Cookie r=1 is not sent on the next hop: the handler echoes
// an empty Cookie value.
TEST_F(RequestText, FollowsRedirectsWithoutAutomaticCookies) {
    server.setHandler([](const RecordedRequest& request) {
        if (request.target == "/old") {
            return ScriptedResponse::redirect(301, "/new").withHeader("Set-Cookie", "r=1");
        }
        return ScriptedResponse::ok("at " + request.target + " cookie:" + request.header("Cookie"));
    });
    HttpRequestOptions options;
    options.url = server.baseUrl() + "/old";
    EXPECT_EQ(httpRequestText(options), "at /new cookie:");
    EXPECT_EQ(options.statusText, "200 OK");
    // The followed chain ends in a 200 with no Location, so redirectLocation stays empty.
    EXPECT_EQ(options.redirectLocation, "");
}

TEST_F(RequestText, RedirectThatNeverArrivesFailsTheCall) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort()) + "/gone";
    server.setHandler([dead](const RecordedRequest& request) {
        // "/dead" redirects to a closed port, and every other target redirects to "/loop", so
        // "/loop" redirects to itself without end.
        return ScriptedResponse::redirect(302, request.target == "/dead" ? dead : "/loop");
    });
    // Either failure text is accepted, because a chain that never ends may be reported as a failed
    // send or as no response.
    const std::string failures[] = {gbk("711 发送请求失败!"), gbk("712 服务器未响应!")};
    for (const char* page : {"/dead", "/loop"}) {
        server.clearRequests();
        HttpRequestOptions options;
        options.url = server.baseUrl() + page;
        EXPECT_EQ(httpRequestText(options), "") << page;
        EXPECT_NE(std::find(std::begin(failures), std::end(failures), options.statusText),
                  std::end(failures))
            << page;
        // These failures clear the response headers. A url that cannot be split leaves them as
        // they were (see UnsplittableUrl).
        EXPECT_EQ(options.responseHeaders, "") << page;
        // The loop must stop: at most 11 requests may reach the server for one call.
        EXPECT_LE(server.requestCount(), 11u) << page;
    }
}

// A 404 is not a failure: its body is returned and its status is reported like any other.
TEST_F(RequestText, ErrorStatusIsAnsweredLikeAnyOther) {
    ScriptedResponse answer = ScriptedResponse::ok("no such page");
    answer.status = 404;
    answer.reason = "Not Found";
    server.enqueue(answer);
    HttpRequestOptions options;
    options.url = server.baseUrl();
    EXPECT_EQ(httpRequestText(options), "no such page");
    EXPECT_EQ(options.statusText, "404 Not Found");
}

TEST_F(RequestText, DecodesByTheDeclaredCharset) {
    const std::string utf8Page = "<html><meta charset=\"utf-8\"><p>中文</p>";
    const std::string gbkPage =
        "<meta http-equiv=Content-Type content='text/html; charset=gbk'>" + gbk("中文");
    // The declaration starts at byte 1100 and is not acted on, so the page comes back unchanged.
    const std::string latePage = std::string(1100, ' ') + "<meta charset=utf-8>中文";
    const std::string json = R"({"data":"\u6210"})";
    // 國 and 镕 are in GBK only: a page that declares GB2312 is taken as code
    // page 936 whatever case the name is written in.
    const auto declaring = [](const std::string& charset) {
        return "<meta charset=" + charset + ">" + gbk("國镕€");
    };
    struct CharsetCase {
        std::string body, expected;
    };
    // Worked examples: a UTF-8 declaration in any case converts the page with gbk(). GBK or GB2312
    // declarations return it unchanged. The body "ab\0cd" comes back as "ab", cut at the zero
    // byte.
    const CharsetCase cases[] = {
        {utf8Page, gbk(utf8Page)},
        {gbkPage, gbkPage},
        {latePage, latePage},
        {json, json},
        {std::string("ab\0cd", 5), "ab"},
        {declaring("GB2312"), declaring("GB2312")},
        {declaring("gb2312"), declaring("gb2312")},
        {declaring("GBK"), declaring("GBK")},
        {declaring("CP936"), declaring("CP936")},
        {declaring("Cp936"), declaring("Cp936")},
        {"<meta charset=UTF-8>中", gbk("<meta charset=UTF-8>中")},
    };
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 24));
        server.enqueue(ScriptedResponse::ok(c.body));
        HttpRequestOptions options;
        options.url = server.baseUrl();
        EXPECT_EQ(httpRequestText(options), c.expected);
        // rawBody always keeps the bytes exactly as received, including the zero byte and the
        // UTF-8 text.
        EXPECT_EQ(options.rawBody, c.body);
    }
}

// A plain request goes through the proxy with the request line in absolute
// form; the proxy credentials go out as Basic only when both are given.
TEST_F(RequestText, GoesThroughTheProxyWithItsCredentials) {
    const struct {
        const char* user;
        const char* password;
        const char* authorization;  // empty: no Proxy-Authorization line
    } cases[] = {{"user", "secret", "Basic dXNlcjpzZWNyZXQ="}, {"user", "", ""}, {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + std::string(":") + c.password);
        server.clearRequests();
        server.enqueue(ScriptedResponse::ok("from proxy"));
        HttpRequestOptions options;
        // The .invalid name cannot resolve, so an answer can only arrive through the proxy.
        options.url = "http://tracker.invalid/q?a=1";
        // The fake server itself plays the proxy, so it records the request exactly as the proxy
        // receives it.
        options.proxy = "127.0.0.1:" + std::to_string(server.port());
        options.proxyUser = c.user;
        options.proxyPassword = c.password;
        options.addDefaultHeaders = false;
        EXPECT_EQ(httpRequestText(options), "from proxy");
        ASSERT_EQ(server.requestCount(), 1u);
        const RecordedRequest request = server.requests()[0];
        EXPECT_EQ(request.requestLine, "GET http://tracker.invalid/q?a=1 HTTP/1.1");
        // Host names the target host, not the proxy.
        EXPECT_EQ(request.header("Host"), "tracker.invalid");
        // The header must be absent, not merely empty, when no line is expected.
        EXPECT_EQ(request.hasHeader("Proxy-Authorization"), *c.authorization != '\0');
        EXPECT_EQ(request.header("Proxy-Authorization"), c.authorization);
    }
}

// Redirects of a plain request through a proxy: a POST turned away by 302
// goes on as a GET, and the hop to https goes direct without the server
// credentials, which belong to the first host.
TEST(RequestTextProxy, RedirectToHttpsGoesDirectWithoutTheCredentials) {
    FakeHttpServer proxy;
    // The second server speaks TLS. Its certificate is trusted only through the extra CA file set
    // below; without it, the hop would fail as in UntrustedCertificateFailsTheSend.
    FakeHttpServer secure(FakeServerOptions{.tls = true});
    secure.setDefaultResponse(ScriptedResponse::ok("direct"));
    proxy.enqueue(ScriptedResponse::redirect(302, secure.baseUrl() + "/next"));
    HttpRequestOptions options;
    options.url = "http://tracker.invalid/a";
    options.method = kHttpPost;
    options.bodyText = "x=1";
    options.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    options.serverUser = "user";
    options.serverPassword = "secret";
    options.extraCaFile = FakeHttpServer::caFile();
    EXPECT_EQ(httpRequestText(options), "direct");
    ASSERT_EQ(proxy.requestCount(), 1u);
    EXPECT_EQ(proxy.requests()[0].requestLine, "POST http://tracker.invalid/a HTTP/1.1");
    // On the first hop the server credentials are sent, even through the proxy.
    EXPECT_TRUE(proxy.requests()[0].hasHeader("Authorization"));
    ASSERT_EQ(secure.requestCount(), 1u);
    EXPECT_EQ(secure.requests()[0].requestLine, "GET /next HTTP/1.1");
    EXPECT_FALSE(secure.requests()[0].hasHeader("Authorization"));
    // The body of the POST is not carried into the GET that follows the 302.
    EXPECT_EQ(secure.requests()[0].body, "");
}

TEST(RequestTextFailure, UnsplittableUrl) {
    // The urls are missing a scheme, missing a host, using an unsupported scheme, and using a port
    // above 65535. Each one fails with the 701 text before anything is sent.
    for (const char* url : {"no-scheme", "http://", "ftp://host/x", "http://host:99999/"}) {
        HttpRequestOptions options;
        options.url = url;
        // The marker shows that this failure leaves responseHeaders as the caller set them.
        options.responseHeaders = "kept";
        EXPECT_EQ(httpRequestText(options), "") << url;
        EXPECT_EQ(options.statusText, gbk("701 解析URL地址失败!")) << url;
        EXPECT_EQ(options.responseHeaders, "kept");
    }
}

TEST(RequestTextFailure, UnreachablePortFailsTheSend) {
    HttpRequestOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    options.cookies = "c=3";
    EXPECT_EQ(httpRequestText(options), "");
    EXPECT_EQ(options.statusText, gbk("711 发送请求失败!"));
    // A failed send does not touch the caller's cookies and leaves returnedCookies empty.
    EXPECT_EQ(options.cookies, "c=3");
    EXPECT_EQ(options.returnedCookies, "");
}

TEST(RequestTextFailure, SilentServerGivesNoResponse) {
    FakeHttpServer server;
    ScriptedResponse late = ScriptedResponse::ok("too late");
    // A 4 s delay against a 1 s time-out produces the 712 no-response text.
    late.delay = std::chrono::seconds(4);
    server.enqueue(late);
    HttpRequestOptions options;
    options.url = server.baseUrl();
    options.timeoutSeconds = 1;
    EXPECT_EQ(httpRequestText(options), "");
    EXPECT_EQ(options.statusText, gbk("712 服务器未响应!"));
}

// 1 s is too short for the answer; any count below 1 (the default 0
// included) means the 30 s default, so those calls wait for it.
TEST(RequestTextFailure, TimeOutBelowOneSecondMeansTheDefault) {
    FakeHttpServer server;
    server.setHandler([](const RecordedRequest&) {
        ScriptedResponse slow = ScriptedResponse::ok("slow");
        // At 2.5 s, the answer is longer than 1 s but well inside the 30 s default.
        slow.delay = std::chrono::milliseconds(2500);
        return slow;
    });
    for (int seconds : {1, 0, -1}) {
        HttpRequestOptions options;
        options.url = server.baseUrl();
        options.timeoutSeconds = seconds;
        EXPECT_EQ(httpRequestText(options), seconds == 1 ? "" : "slow") << seconds;
        EXPECT_EQ(options.statusText, seconds == 1 ? gbk("712 服务器未响应!") : "200 OK")
            << seconds;
    }
}

TEST(RequestTextFailure, DroppedBodyKeepsWhatArrivedAndTheStatus) {
    FakeHttpServer server;
    ScriptedResponse answer = ScriptedResponse::ok("complete body");
    // The server cuts the connection after 4 of the 13 body bytes.
    answer.dropAfterBodyBytes = 4;
    server.enqueue(answer);
    HttpRequestOptions options;
    options.url = server.baseUrl();
    // The bytes that arrived are returned and the 200 status is kept, so a cut body is not
    // reported as a failure.
    EXPECT_EQ(httpRequestText(options), "comp");
    EXPECT_EQ(options.rawBody, "comp");
    EXPECT_EQ(options.statusText, "200 OK");
}

TEST(RequestTextTls, UntrustedCertificateFailsTheSend) {
    FakeHttpServer server(FakeServerOptions{.tls = true});
    server.setDefaultResponse(ScriptedResponse::ok("secret"));
    HttpRequestOptions options;
    options.url = server.baseUrl();
    EXPECT_EQ(httpRequestText(options), "");
    EXPECT_EQ(options.statusText, gbk("711 发送请求失败!"));
    // The handshake fails, so no request reaches the server's handler.
    EXPECT_EQ(server.requestCount(), 0u);

    // The same options object is reused. Trusting the fake server's CA is the only change, and the
    // call now succeeds.
    options.extraCaFile = FakeHttpServer::caFile();
    EXPECT_EQ(httpRequestText(options), "secret");
    EXPECT_EQ(options.statusText, "200 OK");
}

}  // namespace

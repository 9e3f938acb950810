/*
 * Sends a request and returns the body as GBK text. The URL is split and checked, and a header
 * block whose lines end with CR LF is built with defaults and cookies. The transport's outcome
 * becomes statusText: either a numbered failure message or the server's code and reason. On an
 * answer the Location value, the returned cookies and the raw body are also written, and the text
 * is decoded by the declared charset.
 */
#include "http/request_text.h"

#include <optional>

#include "http/charset_conversions.h"
#include "http/cookies.h"
#include "http/header_defaults.h"
#include "http/header_text.h"
#include "http/http_verb.h"
#include "http/transport.h"
#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

constexpr long kDefaultTimeoutMs = 30000;
// For "HTTP/1.1 200 OK" the status text starts at "200 OK".
constexpr std::size_t kStatusTextOffset = 9;  // after "HTTP/1.1 "
const char* const kLocationPrefix = "Location: ";

struct UrlSplit {
    std::string scheme;  // "http" or "https"
    std::string authority;
    std::string objectName;
};

// Returns scheme, host[:port] and the object name (path and what follows
// it; "/" when the URL has no path, which drops a query written directly
// after the host); nullopt when the URL has no http(s) scheme, no host or a
// bad port.
std::optional<UrlSplit> splitUrl(const std::string& url) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    UrlSplit split{asciiLower(url.substr(0, schemeEnd)), {}, {}};
    if (split.scheme != "http" && split.scheme != "https") return std::nullopt;
    std::size_t hostStart = schemeEnd + 3;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    split.authority = url.substr(hostStart, hostEnd - hostStart);
    // The last colon separates the port; without one, substr(0, npos) keeps the whole authority as
    // host.
    std::size_t colon = split.authority.rfind(':');
    std::string host = split.authority.substr(0, colon);
    if (host.empty() || host.find_first_of(" @\\") != std::string::npos) return std::nullopt;
    if (colon != std::string::npos) {
        std::string port = split.authority.substr(colon + 1);
        // Allowing at most five digits keeps stoi from overflowing; "0" and "65536" fail the
        // range.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
            std::stoi(port) > 65535) {
            return std::nullopt;
        }
    }
    split.objectName = hostEnd < url.size() && url[hostEnd] == '/' ? url.substr(hostEnd) : "/";
    return split;
}

// The defaults of a text request; its lines end with CR LF.
const HeaderDefaults kTextDefaults{
    {{"User-Agent: ",
      "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"},
     {"Accept: ", "Accept: text/html, application/xhtml+xml, */*"},
     {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312"},
     {"Accept-Language: ", "Accept-Language: zh-cn"},
     {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true},
     {"Cache-Control: ", "Cache-Control: no-cache"}},
    true,
    {}};

std::string headersWithCookies(const HttpRequestOptions& options) {
    std::string block = completedHeaders(options, kTextDefaults);
    // Only an exact "Connection: keep-alive" line with its CR LF is removed.
    if (gbkContains(block, "Connection") && headerLineValue(block, "Connection") == "keep-alive") {
        block = gbkReplaceAll(block, "Connection: keep-alive\r\n", "");
    }
    const std::string& cookies = options.cookies.value_or("");
    // A Cookie line the caller wrote wins over the given cookies, which are then not sent.
    if (!gbkContains(block, "Cookie:", true) && !cookies.empty()) {
        if (gbkContains(cookies, "Cookie:", true)) {
            block += "\r\n" + cookies + "\r\n";
        } else {
            block += "\r\nCookie: " + cookies + "\r\n";
        }
    }
    return block;
}

// Maps a transport failure to its numbered status message; no failure gives the empty text.
std::string failureText(TransferFailure failure) {
    switch (failure) {
        case TransferFailure::NoHandle:
            return gbk("702 创建WinHttp会话失败!");
        case TransferFailure::Connect:
            return gbk("711 发送请求失败!");
        case TransferFailure::NoResponse:
            return gbk("712 服务器未响应!");
        case TransferFailure::Read:
            return gbk("713 读取数据失败!");
        case TransferFailure::None:
            break;
    }
    return {};
}

}  // namespace

std::string httpRequestText(HttpRequestOptions& options) {
    if (!transportAvailable()) {
        options.statusText = gbk("700 当前系统不支持WinHttp服务!");
        options.failure = {RequestFault::NoClient, 0};
        return {};
    }
    std::optional<UrlSplit> split = splitUrl(options.url);
    if (!split) {
        options.statusText = gbk("701 解析URL地址失败!");
        options.failure = {RequestFault::NoClient, 0};
        return {};
    }

    TransportRequest request;
    request.url = split->scheme + "://" + split->authority + split->objectName;
    request.verb = httpVerbOf(options.method);
    request.proxy = options.proxy;
    request.proxyForPlainHttpOnly = true;
    // Below 1 second gives 30000 ms; 5 gives 5000 ms.
    request.timeoutMs =
        options.timeoutSeconds < 1 ? kDefaultTimeoutMs : options.timeoutSeconds * 1000L;
    // Server credentials are passed only when both user and password are given.
    if (!options.serverUser.empty() && !options.serverPassword.empty()) {
        request.serverUser = options.serverUser;
        request.serverPassword = options.serverPassword;
    }
    if (!options.proxyUser.empty() && !options.proxyPassword.empty()) {
        request.proxyUser = options.proxyUser;
        request.proxyPassword = options.proxyPassword;
    }
    request.followRedirects = !options.noRedirect;
    // The built block is not written back into options.headers.
    request.headerLines = gbkSplit(headersWithCookies(options), "\r\n");
    std::string body = options.bodyBytes.empty() ? options.bodyText : options.bodyBytes;
    if (!body.empty() || request.verb == "POST") request.body = body;
    request.extraCaFile = options.extraCaFile;

    TransportResponse response = performTransfer(request, options.bounds);
    options.failure = requestFailureOf(response);
    // On failure the numbered message is set first; if an answer still came, the status line below
    // replaces it.
    if (response.failure != TransferFailure::None)
        options.statusText = failureText(response.failure);
    if (!response.answered) return {};

    options.responseHeaders = response.rawHeaders;
    // Without a CR LF after the status, statusEnd is npos and the substr runs to the end.
    std::size_t statusEnd = options.responseHeaders.find("\r\n", kStatusTextOffset);
    options.statusText =
        options.responseHeaders.size() > kStatusTextOffset
            ? options.responseHeaders.substr(kStatusTextOffset, statusEnd - kStatusTextOffset)
            : std::string();
    options.returnedCookies = collectSetCookies(options.responseHeaders);
    for (const std::string& line : gbkSplit(options.responseHeaders, "\r\n")) {
        // Matches a "location: " prefix in any case; when several lines match, the last one wins.
        if (asciiLower(gbkLeft(line, 10)) == asciiLower(kLocationPrefix)) {
            options.redirectLocation = line.substr(10);
        }
    }
    // Unlike the other request functions, an empty given cookie string is not merged.
    if (options.mergeReturnedCookies && options.cookies && !options.cookies->empty()) {
        options.returnedCookies = mergeCookies(*options.cookies, options.returnedCookies);
    }
    options.rawBody = response.body;
    // rawBody keeps the undecoded bytes for callers that need them.
    return bodyTextByDeclaredCharset(response.body);
}

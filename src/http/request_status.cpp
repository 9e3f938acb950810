/*
 * Sends a request with every header as its own name-value line. The caller's block is completed
 * with defaults that include a User-Agent, split into lines and filtered, and a cookie line built
 * from the given cookies goes before them. Cookies live only within the call. Afterwards the
 * status code, the headers without the status line and the returned cookies are written, with
 * status 0 and no headers when nothing was received.
 */
#include "http/request_status.h"

#include "http/cookies.h"
#include "http/header_defaults.h"
#include "http/header_text.h"
#include "http/http_verb.h"
#include "http/transport.h"
#include "text/gbk_text.h"

namespace {

constexpr long kDefaultTimeoutMs = 15000;
// A timeoutSeconds of -1 leaves the transport's own time-out untouched.
constexpr int kKeepTransportTimeouts = -1;
constexpr int kBasicProxyAuthorization = 1;

HeaderDefaults statusDefaults(const HttpRequestOptions& options) {
    return {{{"Accept:", "Accept: */*"},
             {"Referer:", "Referer: " + options.url},
             {"Accept-Language:", "Accept-Language: zh-cn"},
             {"User-Agent:", "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
             {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true}}};
}

// Each header is set by name and value, as a request object takes them. A
// header without a name or value is not sent.
void addHeader(std::vector<std::string>& lines, const std::string& name, const std::string& value) {
    if (!name.empty() && !value.empty()) lines.push_back(name + ": " + value);
}

// A block without CR LF is one header and skips the keep-alive filter below.
std::vector<std::string> headerLinesOf(const std::string& headers) {
    std::vector<std::string> lines;
    if (!gbkContains(headers, "\r\n")) {
        addHeader(lines, headerNameOf(headers), headerValueOf(headers));
        return lines;
    }
    for (const std::string& line : gbkSplit(headers, "\r\n")) {
        if (line.empty()) continue;
        std::string name = headerNameOf(line);
        std::string value = headerValueOf(line);
        // The connection is kept alive anyway; the line itself is not sent.
        if (name == "Connection" && value == "keep-alive") continue;
        addHeader(lines, name, value);
    }
    return lines;
}

}  // namespace

std::string httpRequestWithStatus(HttpRequestOptions& options) {
    if (!transportAvailable()) {
        options.failure = {RequestFault::NoClient, 0};
        return {};
    }
    TransportRequest request;
    request.verb = httpVerbOf(options.method);
    request.url = options.url;
    if (options.timeoutSeconds != kKeepTransportTimeouts) {
        // 0 or another negative gives 15000 ms; 20 gives 20000 ms.
        request.timeoutMs =
            options.timeoutSeconds <= 0 ? kDefaultTimeoutMs : options.timeoutSeconds * 1000L;
    }
    request.proxy = options.proxy;
    request.followRedirects = !options.noRedirect;

    options.headers = completedHeaders(options, statusDefaults(options));
    // Proxy credentials go to the transport only with a proxy, a user and Basic mode.
    if (!options.proxy.empty() && !options.proxyUser.empty() &&
        options.proxyAuthMode == kBasicProxyAuthorization) {
        request.proxyUser = options.proxyUser;
        request.proxyPassword = options.proxyPassword;
    }
    if (options.cookies) {
        // Every "Cookie:" (any case) is removed and the result written back, since addHeader
        // supplies the name; an empty value sends no cookie line.
        if (gbkContains(*options.cookies, "Cookie:", true)) {
            options.cookies = gbkReplaceAll(*options.cookies, "Cookie:", "", true);
        }
        addHeader(request.headerLines, "Cookie", *options.cookies);
    }
    for (std::string& line : headerLinesOf(options.headers)) {
        request.headerLines.push_back(std::move(line));
    }
    std::string body = options.bodyBytes.empty() ? options.bodyText : options.bodyBytes;
    // POST always carries a body, even an empty one; other verbs only a non-empty one.
    if (!body.empty() || request.verb == "POST") request.body = body;
    request.cookies = CookieHandling::WithinCall;
    request.extraCaFile = options.extraCaFile;

    TransportResponse response = performTransfer(request, options.bounds);
    options.failure = requestFailureOf(response);
    // Any completed transfer counts, so an error status still counts as received here.
    bool received = response.failure == TransferFailure::None;
    options.statusCode = received ? response.statusCode : 0;
    options.responseHeaders.clear();
    if (received) {
        // Drops the status line, e.g. "HTTP/1.1 404 Not Found", keeping the header lines after it.
        std::size_t statusLineEnd = response.rawHeaders.find("\r\n");
        if (statusLineEnd != std::string::npos) {
            options.responseHeaders = response.rawHeaders.substr(statusLineEnd + 2);
        }
    }
    options.returnedCookies = collectSetCookies(options.responseHeaders);
    if (options.mergeReturnedCookies && options.cookies) {
        options.returnedCookies = mergeCookies(*options.cookies, options.returnedCookies);
    }
    return received ? response.body : std::string();
}

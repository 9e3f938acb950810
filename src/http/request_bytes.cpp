/*
 * Sends one request through the transport. The URL is checked and rebuilt from scheme, host and
 * port, and the caller's headers are completed with defaults and a cookie line, then written back.
 * Afterwards the response headers yield the returned cookies, which are merged with the given ones
 * on request. The process cookie store is used only when no cookies were given.
 */
#include "http/request_bytes.h"

#include "http/cookies.h"
#include "http/header_defaults.h"
#include "http/header_text.h"
#include "http/http_verb.h"
#include "http/transport.h"
#include "http/url_parts.h"
#include "text/gbk_text.h"

namespace {

const char* const kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Returns the header block completed with the default lines, normalised and
// with the cookie line.
std::string headersWithCookies(const HttpRequestOptions& options) {
    std::string headers = completedHeaders(
        options, {{{"Accept:", "Accept: */*"},
                   {"Referer:", "Referer: " + options.url},
                   {"Accept-Language:", "Accept-Language: zh-cn"},
                   {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true}},
                  false,
                  "Accept: */*"});
    if (options.cookies && !options.cookies->empty()) {
        // A given value that already holds "Cookie:" is appended as the line itself.
        if (gbkContains(*options.cookies, "Cookie:")) {
            headers += "\r\n" + *options.cookies;
        } else {
            headers += "\r\nCookie: " + *options.cookies;
        }
    }
    return headers;
}

// A host that libcurl would read as more than a host name (a query after
// the host, user information) cannot be connected to.
bool isPlainHost(const std::string& host) {
    return !host.empty() &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-_") == std::string::npos;
}

}  // namespace

std::string httpRequestBytes(HttpRequestOptions& options) {
    int method =
        options.method >= kHttpGet && options.method <= kHttpConnect ? options.method : kHttpGet;
    bool secure = asciiLower(gbkLeft(options.url, 8)) == "https://";
    std::string host = urlHost(options.url);
    int port = urlPort(options.url);
    if (!isPlainHost(host) || port < 1 || port > 65535 || !transportAvailable()) {
        options.failure = {RequestFault::NoClient, 0};
        return {};
    }

    TransportRequest request;
    request.verb = httpVerbOf(method);
    request.url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
                  urlPath(options.url);
    // Read before the defaults are added, from the caller's own lines.
    request.userAgent = userAgentOf(options.headers, kDefaultUserAgent);
    options.headers = headersWithCookies(options);
    request.headerLines = gbkSplit(options.headers, "\r\n");
    // GET sends no body; otherwise an empty bodyBytes takes bodyText and is written back.
    if (method != kHttpGet) {
        if (options.bodyBytes.empty()) options.bodyBytes = options.bodyText;
        request.body = options.bodyBytes;
    }
    request.cookies = options.cookies ? CookieHandling::None : CookieHandling::ProcessStore;
    request.followRedirects = !options.noRedirect;
    request.proxy = options.proxy;
    request.proxyForPlainHttpOnly = true;
    request.extraCaFile = options.extraCaFile;

    TransportResponse response = performTransfer(request, options.bounds);
    options.failure = requestFailureOf(response);
    options.responseHeaders = response.rawHeaders;
    options.returnedCookies = collectSetCookies(options.responseHeaders);
    if (options.mergeReturnedCookies && options.cookies) {
        options.returnedCookies = mergeCookies(*options.cookies, options.returnedCookies);
    }
    return response.body;
}

#include "http/transport.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "http/curl_library.h"
#include "http/curl_shares.h"
#include "http/tls_authorities.h"
#include "http/transfer_stop.h"
#include "text/gbk_text.h"

namespace {

// Limits that stand in for the platform client's own when a caller sets
// none, so that a silent peer cannot hold a call for ever.
constexpr long kDefaultConnectTimeoutSeconds = 60;
constexpr long kDefaultStallSeconds = 60;
constexpr long kStallBytesPerSecond = 1;
constexpr long kTimerMarginMs = 2;
// As many redirects as the platform clients follow before they give up, so
// that a redirect loop ends.
constexpr long kMaxRedirects = 10;
// Statuses from here on are errors of the client or the server.
constexpr int kFirstErrorStatus = 400;

// Only called once transportAvailable() said yes.
const CurlLibrary& libcurl() { return *curlLibrary(); }

using Clock = std::chrono::steady_clock;

struct Collected {
    std::string body;
    std::string headers;
    bool headerComplete = false;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
};

// Refusing the bytes (a short count) makes libcurl end the transfer.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    if (size * count > collected->maxBodyBytes - collected->body.size()) {
        collected->bodyTooLarge = true;
        return 0;
    }
    collected->body.append(data, size * count);
    return size * count;
}

// Keeps the header block of the last response only: a status line starts a
// new block (interim answers, redirects and proxy tunnels come before it).
size_t collectHeader(char* data, size_t size, size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.starts_with("HTTP/")) {
        collected->headers = line;
        collected->headerComplete = false;
    } else if (line.empty()) {
        bool interim = collected->headers.size() > 9 && collected->headers[9] == '1';
        collected->headerComplete = !collected->headers.empty() && !interim;
    } else if (!collected->headerComplete) {
        collected->headers += "\r\n" + line;
    }
    return size * count;
}

// libcurl reads "Name:" as "drop this header" and "Name;" as "send it
// empty"; a caller's line with an empty value must go out as it is.
std::string curlHeaderLine(const std::string& line) {
    std::size_t colon = line.find(':');
    if (line.find_first_not_of(" \t", colon + 1) != std::string::npos) return line;
    return line.substr(0, colon) + ";";
}

bool hasHeaderNamed(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        std::size_t colon = line.find(':');
        if (colon != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < colon && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(line[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return true;
    }
    return false;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { libcurl().slistFreeAll(list); }
};
struct EasyDeleter {
    void operator()(CURL* handle) const { libcurl().easyCleanup(handle); }
};

// Returns the header list in the caller's order, followed by the entries
// that stop libcurl from adding lines the caller did not ask for.
std::unique_ptr<curl_slist, SlistDeleter> headerList(const TransportRequest& request) {
    curl_slist* list = nullptr;
    for (const std::string& given : request.headerLines) {
        // libcurl sends a line as given; ending it at a CR or LF inside it
        // keeps a value from starting a header line of its own.
        std::string line = given.substr(0, given.find_first_of("\r\n"));
        if (line.find(':') == std::string::npos) continue;
        list = libcurl().slistAppend(list, curlHeaderLine(line).c_str());
    }
    for (const char* name : {"Accept", "Expect", "Content-Type", "Proxy-Connection"}) {
        if (!hasHeaderNamed(request.headerLines, name)) {
            list = libcurl().slistAppend(list, (std::string(name) + ":").c_str());
        }
    }
    return std::unique_ptr<curl_slist, SlistDeleter>(list);
}

void setMethodAndBody(CURL* curl, const TransportRequest& request) {
    if (request.verb == "HEAD") {
        libcurl().easySetopt(curl, CURLOPT_NOBODY, 1L);
        return;
    }
    if (request.body) {
        libcurl().easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
        libcurl().easySetopt(curl, CURLOPT_POSTFIELDS, request.body->data());
        if (request.verb != "POST") {
            libcurl().easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        }
        return;
    }
    libcurl().easySetopt(curl, CURLOPT_HTTPGET, 1L);
    if (request.verb != "GET")
        libcurl().easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
}

// Returns how long the whole request may take: `bounds.deadlineFactor`
// times its time-out, or `bounds.deadlineWithoutTimeout` when it has none.
Clock::duration requestDeadline(const TransportRequest& request, const TransferBounds& bounds) {
    if (!request.timeoutMs) return bounds.deadlineWithoutTimeout;
    return std::chrono::milliseconds(*request.timeoutMs * bounds.deadlineFactor);
}

// Sets the time the transfer still has before `deadline`; false when none is
// left. libcurl counts whole milliseconds and may stop up to one early, so
// it is given a little more: a transfer it stops has passed the deadline.
bool setTimeLeft(CURL* curl, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    libcurl().easySetopt(curl, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(left.count()) + kTimerMarginMs);
    return true;
}

// Sets the connect and stall limits and the two bounds of the whole request
// (by default 16 MiB of answer body, checked here and already against a
// Content-Length, and a deadline of four times the time-out or 120 s
// without one; see TransferBounds).
void setLimits(CURL* curl, const TransportRequest& request, const TransferBounds& bounds,
               Clock::time_point deadline) {
    long connectMs = kDefaultConnectTimeoutSeconds * 1000;
    long stallSeconds = kDefaultStallSeconds;
    if (request.timeoutMs) {
        connectMs = *request.timeoutMs;
        stallSeconds = std::max(1L, (*request.timeoutMs + 999) / 1000);
    }
    libcurl().easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    libcurl().easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    libcurl().easySetopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    libcurl().easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(bounds.maxBodyBytes));
    setTimeLeft(curl, deadline);
}

void setPeers(CURL* curl, const TransportRequest& request) {
    std::string proxy = request.proxy.empty() ? std::string() : "http://" + request.proxy;
    libcurl().easySetopt(curl, CURLOPT_PROXY, proxy.c_str());
    if (!request.proxy.empty() && !request.proxyUser.empty()) {
        libcurl().easySetopt(curl, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
        libcurl().easySetopt(curl, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
        libcurl().easySetopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    if (!request.serverUser.empty()) {
        libcurl().easySetopt(curl, CURLOPT_USERNAME, request.serverUser.c_str());
        libcurl().easySetopt(curl, CURLOPT_PASSWORD, request.serverPassword.c_str());
        libcurl().easySetopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    verifyPeersWithKeptAuthorities(libcurl(), curl, request.extraCaFile);
}

// Returns whether a header block is a redirect that libcurl goes on to
// follow (a 3xx status with a Location line); a transfer that fails after
// one has no final response.
bool isFollowedRedirect(const std::string& headers) {
    bool redirect = headers.size() > 9 && headers[9] == '3';
    return redirect && gbkContains(headers, "\r\nLocation:", true);
}

TransferFailure failureOf(CURLcode code, CURL* curl, const Collected& collected) {
    if (code == CURLE_OK) return TransferFailure::None;
    if (collected.headerComplete) return TransferFailure::Read;
    curl_off_t reachedServer = 0;
    libcurl().easyGetinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &reachedServer);
    return reachedServer > 0 ? TransferFailure::NoResponse : TransferFailure::Connect;
}

RequestFault causeOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return RequestFault::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return RequestFault::NameUnknown;
        case CURLE_COULDNT_CONNECT:
            return RequestFault::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return RequestFault::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return RequestFault::Tls;
        case CURLE_FILESIZE_EXCEEDED:
            return RequestFault::TooLarge;
        case CURLE_ABORTED_BY_CALLBACK:
            return RequestFault::Stopped;
        case CURLE_FAILED_INIT:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return RequestFault::NoClient;
        default:
            return RequestFault::Dropped;
    }
}

// Returns the host of a URL in lower case; empty when it does not parse.
std::string hostOf(const std::string& url) {
    std::string host;
    CURLU* parts = libcurl().url();
    char* found = nullptr;
    if (libcurl().urlSet(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        libcurl().urlGet(parts, CURLUPART_HOST, &found, 0) == CURLUE_OK) {
        host = asciiLower(found);
    }
    libcurl().free(found);
    libcurl().urlCleanup(parts);
    return host;
}

bool isPlainUrl(const std::string& url) { return asciiLower(url.substr(0, 7)) == "http://"; }

// libcurl keeps one proxy for every hop of its own redirect following, so a
// plain request whose proxy serves plain HTTP only follows its redirects
// here: a hop to https goes direct, a 303 (and
// a 301/302 after POST) turns into a GET without body as libcurl would do,
// and server credentials stay with the first host. Returns the code of the
// last transfer.
CURLcode followPastPlainProxy(CURL* curl, const TransportRequest& request, Collected& collected,
                              CURLcode code, Clock::time_point deadline) {
    const std::string firstHost = hostOf(request.url);
    std::string verb = request.verb;
    for (long hop = 0; code == CURLE_OK; ++hop) {
        char* location = nullptr;
        libcurl().easyGetinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr) return code;
        if (hop == kMaxRedirects) return CURLE_TOO_MANY_REDIRECTS;
        const std::string next = location;
        long status = 0;
        libcurl().easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if ((status == 303 && verb != "HEAD") ||
            ((status == 301 || status == 302) && verb == "POST")) {
            verb = "GET";
            libcurl().easySetopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
            libcurl().easySetopt(curl, CURLOPT_HTTPGET, 1L);
        }
        if (!isPlainUrl(next)) libcurl().easySetopt(curl, CURLOPT_PROXY, "");
        if (hostOf(next) != firstHost) {
            libcurl().easySetopt(curl, CURLOPT_USERNAME, nullptr);
            libcurl().easySetopt(curl, CURLOPT_PASSWORD, nullptr);
        }
        libcurl().easySetopt(curl, CURLOPT_URL, next.c_str());
        collected.body.clear();
        if (!setTimeLeft(curl, deadline)) return CURLE_OPERATION_TIMEDOUT;
        code = libcurl().easyPerform(curl);
    }
    return code;
}

// libcurl's progress callback, called on the transfer's own thread: a
// non-zero answer aborts the transfer.
int abortWhenStopped(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return transferStopRequested() ? 1 : 0;
}

}  // namespace

bool transportAvailable() { return curlLibrary() != nullptr; }

RequestFailure requestFailureOf(const TransportResponse& response) {
    if (response.cause != RequestFault::None) return {response.cause, 0};
    if (!response.answered) return {RequestFault::Dropped, 0};
    if (response.statusCode >= kFirstErrorStatus)
        return {RequestFault::HttpStatus, response.statusCode};
    return {};
}

TransportResponse performTransfer(const TransportRequest& request, const TransferBounds& bounds) {
    const Clock::time_point deadline = Clock::now() + requestDeadline(request, bounds);
    TransportResponse response;
    std::unique_ptr<CURL, EasyDeleter> handle(transportAvailable() ? libcurl().easyInit()
                                                                   : nullptr);
    if (!handle) {
        response.failure = TransferFailure::NoHandle;
        response.cause = RequestFault::NoClient;
        return response;
    }
    CURL* curl = handle.get();
    Collected collected;
    collected.maxBodyBytes = bounds.maxBodyBytes;
    auto headers = headerList(request);

    libcurl().easySetopt(curl, CURLOPT_URL, request.url.c_str());
    libcurl().easySetopt(curl, CURLOPT_PATH_AS_IS, 1L);
    libcurl().easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl().easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().easySetopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    libcurl().easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    libcurl().easySetopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    const bool followHere = request.followRedirects && request.proxyForPlainHttpOnly &&
                            !request.proxy.empty() && isPlainUrl(request.url);
    libcurl().easySetopt(curl, CURLOPT_FOLLOWLOCATION,
                         request.followRedirects && !followHere ? 1L : 0L);
    libcurl().easySetopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    libcurl().easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (!request.userAgent.empty()) {
        libcurl().easySetopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    }
    libcurl().easySetopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    libcurl().easySetopt(curl, CURLOPT_WRITEDATA, &collected);
    libcurl().easySetopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    libcurl().easySetopt(curl, CURLOPT_HEADERDATA, &collected);
    setMethodAndBody(curl, request);
    setLimits(curl, request, bounds, deadline);
    setPeers(curl, request);
    attachShare(libcurl(), curl, request.cookies);

    libcurl().easySetopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopped);
    libcurl().easySetopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code =
        transferStopRequested() ? CURLE_ABORTED_BY_CALLBACK : libcurl().easyPerform(curl);
    if (followHere) code = followPastPlainProxy(curl, request, collected, code, deadline);
    if (code != CURLE_OK && request.followRedirects && isFollowedRedirect(collected.headers)) {
        collected.headerComplete = false;
    }
    response.failure = failureOf(code, curl, collected);
    response.cause = collected.bodyTooLarge ? RequestFault::TooLarge : causeOf(code);
    const bool pastDeadline = code != CURLE_OK && Clock::now() >= deadline;
    if (pastDeadline && response.cause != RequestFault::Stopped)
        response.cause = RequestFault::TimedOut;
    const bool bounded = collected.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED || pastDeadline;
    if (bounded) return response;
    response.answered = collected.headerComplete;
    if (response.answered) {
        long status = 0;
        libcurl().easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.statusCode = static_cast<int>(status);
        response.rawHeaders = std::move(collected.headers);
    }
    response.body = std::move(collected.body);
    return response;
}

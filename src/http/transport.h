// One HTTP/1.1 exchange over libcurl, shared by the three request functions.
// The caller decides every header line; the transport adds only Host, the
// user agent when one is given, Content-Length for a body, the Basic
// authorization lines for given credentials and, with the process cookie
// store, its Cookie line. Bodies are handed back as received (no content
// decoding). Certificates and host names are always verified. Connections,
// TLS sessions and name look-ups are kept for later requests from any
// thread; a kept connection the server has closed is replaced (libcurl sends
// the request again on a new one when the kept one gave nothing back).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "http/request_failure.h"

enum class CookieHandling {
    None,          // no automatic cookies
    ProcessStore,  // the process-wide store: send what it holds, keep what is set
    WithinCall,    // cookies set during this call travel across its redirects only
};

struct TransportRequest {
    std::string url;  // absolute http or https URL
    std::string verb;
    // "Name: value" lines sent in this order; lines without a colon and empty
    // lines are not sent, and a line ends at a CR or LF inside it.
    std::vector<std::string> headerLines;
    std::optional<std::string> body;  // nullopt: no body and no Content-Length
    std::string userAgent;            // empty: no User-Agent unless a line gives one
    CookieHandling cookies = CookieHandling::None;
    bool followRedirects = true;
    std::string proxy;  // "host:port"; empty: direct, whatever the environment says
    // The proxy of a plain request serves plain HTTP only, so a redirect to
    // https leaves it and goes direct; otherwise every hop takes the proxy.
    bool proxyForPlainHttpOnly = false;
    std::string proxyUser, proxyPassword;
    std::string serverUser, serverPassword;
    // Limit for connecting and for each stall while sending or receiving;
    // nullopt: the transport's own limits. Whole requests are bounded as
    // TransferBounds says.
    std::optional<long> timeoutMs;
    std::string extraCaFile;  // trusted in addition to the system's authorities
};

enum class TransferFailure {
    None,
    NoHandle,    // the client could not be set up
    Connect,     // no connection, TLS refused, or the request could not be sent
    NoResponse,  // connected, but no complete response header arrived
    Read,        // the header arrived, the body broke off
};

struct TransportResponse {
    TransferFailure failure = TransferFailure::None;
    // What stopped the transfer, in the terms callers tell a user; None when
    // it completed (an error status is an answer here).
    RequestFault cause = RequestFault::None;
    bool answered = false;  // a complete header block of a final response arrived
    int statusCode = 0;
    // Status line and header lines of the final response, joined by CR LF.
    std::string rawHeaders;
    std::string body;  // the bytes received, also when the transfer broke off
};

// The limits every request runs under, so that no server can hold a caller
// (and with it the query lock) for long or fill its memory: an answer body
// larger than maxBodyBytes, or a request not complete after deadlineFactor
// times its time-out (deadlineWithoutTimeout when it has none), redirects
// included, ends as no answer.
struct TransferBounds {
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    long deadlineFactor = 4;
    std::chrono::milliseconds deadlineWithoutTimeout{120'000};
};

// Returns what came back; never throws, shows or logs anything. A request
// stopped by `bounds` comes back unanswered, without headers or body.
TransportResponse performTransfer(const TransportRequest& request,
                                  const TransferBounds& bounds = {});

// Returns why `response` is no usable answer: the transfer's cause, or the
// status of a final answer of 400 and above; none for any other answer.
RequestFailure requestFailureOf(const TransportResponse& response);

// Returns whether the HTTP client library could be initialised.
bool transportAvailable();

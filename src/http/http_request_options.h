// The option set shared by the three request functions. Fields marked
// "out" are written by the call; "in/out" fields are read and rewritten.
// Byte fields hold raw bytes in a std::string; text fields hold GBK.
#pragma once

#include <optional>
#include <string>

#include "http/transport.h"

// Request verbs by code; any other code means GET.
enum HttpMethod : int {
    kHttpGet = 0,
    kHttpPost = 1,
    kHttpHead = 2,
    kHttpPut = 3,
    kHttpOptions = 4,
    kHttpDelete = 5,
    kHttpTrace = 6,
    kHttpConnect = 7,
};

struct HttpRequestOptions {
    std::string url;        // in: absolute URL ("http://" assumed by httpRequestBytes)
    int method = kHttpGet;  // in
    std::string bodyText;   // in
    // in/out: nullopt = not given; given (even empty) bypasses the automatic
    // cookie store of httpRequestBytes and receives the merged cookies.
    std::optional<std::string> cookies;
    std::string returnedCookies;       // out
    std::string headers;               // in/out: extra header lines joined by CR LF
    std::string responseHeaders;       // out
    int statusCode = 0;                // out (httpRequestWithStatus)
    bool noRedirect = false;           // in
    std::string bodyBytes;             // in/out: takes precedence over bodyText
    std::string proxy;                 // in: "host:port"; empty = direct
    std::string proxyUser;             // in
    std::string proxyPassword;         // in
    int proxyAuthMode = 1;             // in: 1 = Basic Proxy-Authorization header
    std::string serverUser;            // in
    std::string serverPassword;        // in
    int timeoutSeconds = 0;            // in: 0 = the function's default
    std::string redirectLocation;      // out (httpRequestText)
    std::string statusText;            // out (httpRequestText)
    std::string rawBody;               // out (httpRequestText)
    bool mergeReturnedCookies = true;  // in
    bool addDefaultHeaders = true;     // in
    bool normaliseHeaderCase = true;   // in
    // in: PEM file of a certificate authority trusted in addition to the
    // system bundle; empty = the system bundle only.
    std::string extraCaFile;
    // in: the limits of the whole request; the program runs under the
    // defaults, a soak benchmark shortens the deadline.
    TransferBounds bounds;
    // out: why no usable answer came (all three functions); none when one
    // did.
    RequestFailure failure;
};

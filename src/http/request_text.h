#pragma once

#include <string>

#include "http/http_request_options.h"

// Returns the body as GBK text, decoded by the charset a <meta> tag in its
// first 1,024 bytes declares; empty on failure, when statusText names the
// failing step ("701 ..." to "713 ..."). On an answer statusText is its
// code and reason ("200 OK"), and responseHeaders, returnedCookies,
// redirectLocation and rawBody are written. Time-out 30 s by default.
// Shows and logs nothing.
std::string httpRequestText(HttpRequestOptions& options);

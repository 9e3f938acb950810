#pragma once

#include <string>

#include "http/http_request_options.h"

// Returns the response body bytes; empty when nothing was received. Without
// given cookies the process-wide cookie store sends and keeps cookies; with
// given cookies it is bypassed. Writes returnedCookies and responseHeaders,
// and back into headers, bodyBytes and cookies as completed for the
// request. Shows and logs nothing.
std::string httpRequestBytes(HttpRequestOptions& options);

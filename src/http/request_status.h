#pragma once

#include <string>

#include "http/http_request_options.h"

// Returns the response body bytes; empty when nothing was received, with
// statusCode 0. Every header line goes out as its own header; time-out 15 s
// unless timeoutSeconds says otherwise (-1: none). Writes statusCode,
// responseHeaders (without the status line), returnedCookies, the completed
// headers and, when given, the merged cookies. Shows and logs nothing.
std::string httpRequestWithStatus(HttpRequestOptions& options);

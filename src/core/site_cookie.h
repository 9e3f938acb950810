#pragma once

#include <string>

#include "core/query_state.h"
#include "core/service_hosts.h"

// Returns the value of the first csrftoken pair of a cookie text, up to the
// next ";" or the end of the text; empty when there is no such pair.
std::string csrfTokenFromCookies(const std::string& cookieText);

// Fetches the tracking site's start page so that the process-wide cookie
// store holds the site's cookies, and sets the state's csrfToken from the
// csrftoken cookie it sets; the value becomes empty when the fetch fails or
// sets none. Holds the state's lock throughout, so a channel-1 query started
// meanwhile waits for the token. Blocks for the request: call it on a
// worker thread.
void fetchCsrfToken(QueryState& state, const ServiceHosts& hosts);

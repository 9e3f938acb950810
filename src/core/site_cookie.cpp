/*
 * Extracts the csrftoken value from a cookie text. It also fetches the tracking site's start page
 * and sets the shared state's token from the cookies that request returns.
 */
#include "core/site_cookie.h"

#include <mutex>

#include "core/query_state.h"
#include "http/request_bytes.h"
#include "http/text_cut.h"

std::string csrfTokenFromCookies(const std::string& cookieText) {
    // A csrftoken pair that comes last has no ";" after it.
    return textBetween(cookieText + ";", "csrftoken=", ";");
}

void fetchCsrfToken(QueryState& state, const ServiceHosts& hosts) {
    const std::lock_guard<std::mutex> lock(state.lock);
    HttpRequestOptions options;
    options.url = hosts.trackingSite.origin() + "/";
    options.method = kHttpGet;
    options.extraCaFile = hosts.trackingSite.caFile;
    options.bounds = hosts.trackingSite.bounds;
    httpRequestBytes(options);
    // The token is assigned unconditionally, so a failed fetch leaves it empty rather than keeping
    // an earlier value.
    state.csrfToken = csrfTokenFromCookies(options.returnedCookies);
}

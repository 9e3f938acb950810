/*
 * Splits a URL into host, port and path using the GBK find helpers, whose positions count from 1
 * with 0 meaning not found. urlPort and urlPath both start from urlHost's result.
 */
#include "http/url_parts.h"

#include "http/text_cut.h"
#include "text/gbk_text.h"

std::string urlHost(std::string_view url, bool keepPort) {
    std::string lowered = asciiLower(url);
    if (lowered.empty() || lowered.back() != '/') lowered += '/';
    std::string scheme = "https://";
    if (!lowered.starts_with(scheme)) {
        scheme = "http://";
        if (!gbkContains(lowered, scheme)) lowered = scheme + lowered;
    }
    std::string host = textBetween(lowered, scheme, "/");
    if (!keepPort) {
        std::size_t colon = gbkFind(host, ":");
        // Positions count from 1, so colon - 1 is the number of characters before the colon.
        if (colon != 0) host.resize(colon - 1);
    }
    return host;
}

int urlPort(std::string_view url) {
    std::string host = urlHost(url, true);
    if (gbkContains(host, ":")) return static_cast<int>(textToInt(textAfterLast(host, ":")));
    return asciiLower(url).starts_with("https") ? 443 : 80;
}

std::string urlPath(std::string_view url) {
    // The host is looked for after the scheme, which may hold its letters
    // ("h" in "http://h/x").
    std::size_t scheme = gbkFind(url, "://");
    std::size_t afterScheme = scheme == 0 ? 1 : scheme + 3;
    std::size_t hostAt = gbkFind(url, urlHost(url), afterScheme, true);
    std::size_t slash = gbkFind(url, "/", hostAt == 0 ? afterScheme : hostAt);
    if (slash == 0) return "/";
    return std::string(url.substr(slash - 1));
}

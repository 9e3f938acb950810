#include "http/url_parts.h"

#include <algorithm>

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
    std::size_t hostAt = std::max<std::size_t>(1, gbkFind(url, urlHost(url), 1, true));
    std::size_t slash = gbkFind(url, "/", hostAt);
    if (slash == 0) return "/";
    return std::string(url.substr(slash - 1));
}

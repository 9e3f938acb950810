// Feeds arbitrary bytes to the cookie and header utilities, the text
// cutters and the start-up's csrftoken reading. An input with a NUL carries
// two texts: a header block or older cookie text before it, a newer cookie
// text, header name or marker after. Beyond not crashing: a user agent
// never spans a line break, normalising header names twice changes nothing
// more, a merged cookie text holds each pair once and is what the older
// text now holds, and a cut value is a piece of its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/site_cookie.h"
#include "fuzz_support.h"
#include "http/cookies.h"
#include "http/header_text.h"
#include "http/text_cut.h"
#include "text/gbk_text.h"

namespace {

void cutTexts(std::string_view text, std::string_view marker) {
    for (const std::string& piece :
         {textBetween(text, marker, marker), textBetween(text, marker, "\r\n"),
          textBetween(text, "", marker), textBefore(text, marker), textAfterLast(text, marker)}) {
        require(text.find(piece) != std::string_view::npos, "a cut value is part of its text");
    }
}

void mergeCookieTexts(std::string_view older, std::string_view newer) {
    std::string cookies(older);
    const std::string merged = mergeCookies(cookies, newer);
    require(cookies == merged, "the older cookie text now holds the merged one");
    const auto pairs = gbkSplit(merged, "; ");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        for (std::size_t j = i + 1; j < pairs.size(); ++j) {
            require(pairs[i] != pairs[j], "a merged cookie text holds each pair once");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [block, second] = splitAtNul(fuzzText(data, size));

    csrfTokenFromCookies(collectSetCookies(block));
    mergeCookieTexts(block, second);
    mergeCookieTexts(collectSetCookies(block), collectSetCookies(second));

    headerNameOf(block);
    headerValueOf(block);
    headerLineValue(block, second);
    headerLineValue(block, "Location");
    const std::string normalised = normaliseHeaderNames(block);
    require(normaliseHeaderNames(normalised) == normalised, "normalised names stay as they are");

    const std::string agent = userAgentOf(block, "fallback");
    require(agent.find_first_of("\r\n") == std::string::npos, "a user agent adds no line");

    cutTexts(block, second);
    return 0;
}

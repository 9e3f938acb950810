/*
 * Splits a path text into key and index segments, one per call, each call taking its segment off
 * the front of the caller's view.
 */
#include "text/json_path.h"

#include <limits>

namespace {

// Returns the optional sign and the digits at the start of `text`; 0 without
// digits; saturated at the int64 range.
std::int64_t leadingInteger(std::u16string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        int digit = text[i] - u'0';
        // value*10+digit exceeds kMax exactly when value > (kMax-digit)/10, so twenty nines give
        // INT64_MAX, and a minus sign then gives its negation.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool isEscapable(char16_t c) { return c == u'.' || c == u'[' || c == u']' || c == u'\\'; }

}  // namespace

bool takePathSegment(std::u16string_view& path, JsonPathSegment& segment) {
    while (!path.empty()) {
        // Dots before a segment are skipped, so "a..b" gives keys a and b.
        if (path.front() == u'.') {
            path.remove_prefix(1);
            continue;
        }
        if (path.front() == u'[') {
            std::size_t close = path.find(u']');
            // Without a closing bracket the index runs to the end of the path; no leading digits,
            // as in "[x]" or "[ 3]", gives index 0.
            std::u16string_view inside = path.substr(1, close == path.npos ? path.npos : close - 1);
            segment.isIndex = true;
            segment.index = leadingInteger(inside);
            path.remove_prefix(close == path.npos ? path.size() : close + 1);
            return true;
        }
        segment.isIndex = false;
        segment.key.clear();
        while (!path.empty() && path.front() != u'.' && path.front() != u'[') {
            // The backslash is dropped only before an escapable character: "b\.c[2]" gives key
            // "b.c" then index 2, while "a\x" keeps its backslash.
            if (path.front() == u'\\' && path.size() > 1 && isEscapable(path[1]))
                path.remove_prefix(1);
            segment.key += path.front();
            path.remove_prefix(1);
        }
        return true;
    }
    return false;
}

/*
 * Cuts by GBK-aware searches whose positions count from 1, with 0 meaning not found; each function
 * turns the found position back into a 0-based offset.
 */
#include "http/text_cut.h"

#include "text/charset.h"
#include "text/gbk_text.h"

std::string textBetween(std::string_view text, std::string_view left, std::string_view right) {
    // Markers cannot easily hold a quotation mark in the callers' literals,
    // so "#引号" spells one.
    static const std::string quoteWord = gbk("#引号");
    std::string leftMarker = gbkReplaceAll(left, quoteWord, "\"");
    std::string rightMarker = gbkReplaceAll(right, quoteWord, "\"");
    std::size_t leftAt = gbkFind(text, leftMarker);
    if (leftAt == 0) return {};
    std::size_t start = leftAt + leftMarker.size();
    std::size_t rightAt = gbkFind(text, rightMarker, start);
    if (rightAt == 0) return {};
    // For "a=b;" with "a=" and ";": leftAt 1, start 3, rightAt 4, giving "b".
    return std::string(text.substr(start - 1, rightAt - start));
}

std::string textBefore(std::string_view text, std::string_view marker) {
    std::size_t at = gbkFind(text, marker);
    if (at == 0) return {};
    return std::string(text.substr(0, at - 1));
}

std::string textAfterLast(std::string_view text, std::string_view marker) {
    std::size_t at = gbkFindLast(text, marker);
    if (at == 0) return {};
    // at - 1 is the marker's offset; skipping its size leaves what follows.
    return std::string(text.substr(at - 1 + marker.size()));
}

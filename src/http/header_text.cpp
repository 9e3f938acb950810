/*
 * Reads header names and values around a line's first colon, and walks blocks line by line with
 * GBK-aware split, search and cut helpers.
 */
#include "http/header_text.h"

#include <vector>

#include "http/text_cut.h"
#include "text/gbk_text.h"

// A colon is ASCII and never the second byte of a GBK character, so a plain
// byte search finds the right one.
std::string headerNameOf(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    return gbkTrim(line.substr(0, colon));
}

std::string headerValueOf(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    return gbkTrim(line.substr(colon + 1));
}

std::string headerLineValue(std::string_view block, std::string_view name) {
    for (const std::string& line : gbkSplit(block, "\r\n")) {
        // Prefix match in exact case; the value is what follows the last "name: " in that line.
        if (line.compare(0, name.size(), name) == 0) {
            return textAfterLast(line, std::string(name) + ": ");
        }
    }
    return {};
}

// Used only at byte 0 or after a '-', which is never a GBK trail byte, so it never alters half of
// a two-byte character.
static char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string normaliseHeaderNames(std::string_view block) {
    std::string result;
    for (std::string line : gbkSplit(block, "\r\n")) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        for (std::size_t i = 0; i < colon; ++i) {
            // "content-type: x" becomes "Content-Type: x".
            if (i == 0 || line[i - 1] == '-') line[i] = upperAscii(line[i]);
        }
        if (!result.empty()) result += "\r\n";
        result += line;
    }
    return result;
}

std::string userAgentOf(std::string_view block, std::string_view fallback) {
    if (!gbkContains(block, "User-Agent:", true)) return std::string(fallback);
    // The appended CR LF lets a value on the last line end.
    std::string agent = gbkTrim(textBetween(std::string(block) + "\r\n", "User-Agent:", "\r\n"));
    if (agent.empty()) agent = headerValueOf(block);
    return agent.substr(0, agent.find_first_of("\r\n"));
}

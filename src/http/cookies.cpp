/*
 * Builds and merges cookie texts of "name=value" pairs joined by "; ". collectSetCookies pulls the
 * first pair from each Set-Cookie header line, and mergeCookies lets new pairs win over old pairs
 * with the same name.
 */
#include "http/cookies.h"

#include <algorithm>
#include <vector>

#include "http/text_cut.h"
#include "text/gbk_text.h"

std::string collectSetCookies(std::string_view headerText) {
    std::string pairs;
    for (const std::string& line : gbkSplit(headerText, "\r\n")) {
        // The header name must stand exactly before ": "; "set-cookie" or "Set-Cookie:x" lines are
        // skipped.
        if (textBefore(line, ": ") != "Set-Cookie") continue;
        if (gbkContains(line, ";")) {
            // Example: "Set-Cookie: a=1; Path=/" contributes "a=1".
            pairs += gbkTrim(textBetween(line, "Set-Cookie:", ";"));
        } else {
            pairs += gbkTrim(gbkReplaceAll(line, "Set-Cookie:", "", true));
        }
        pairs += "; ";
    }
    // Drops the "; " left after the last pair.
    if (!pairs.empty()) pairs.resize(pairs.size() - 2);
    return pairs;
}

static std::string withoutBlanks(std::string_view text) {
    // Removes ASCII spaces and the GBK ideographic space, so "a = 1" becomes "a=1" before names
    // are compared.
    return gbkReplaceAll(gbkReplaceAll(text, "\xA1\xA1", ""), " ", "");
}

static std::string cookieName(std::string_view pair) {
    std::size_t equals = gbkFind(pair, "=");
    return gbkTrim(equals == 0 ? pair : pair.substr(0, equals - 1));
}

std::string mergeCookies(std::string& cookies, std::string_view newCookies) {
    std::vector<std::string> merged = gbkSplit(withoutBlanks(newCookies), ";");
    for (std::string& old : gbkSplit(withoutBlanks(cookies), ";")) {
        std::string name = cookieName(old);
        bool present = std::any_of(merged.begin(), merged.end(), [&](const std::string& item) {
            return cookieName(item) == name;
        });
        // An old pair is kept only when no new pair has its name, so "a=1" merged with new "a=2"
        // keeps only "a=2".
        if (!present) merged.push_back(std::move(old));
    }

    std::string kept;
    for (const std::string& item : merged) {
        if (gbkRight(item, 8) != "=deleted") kept += item + "; ";
    }
    kept = gbkLeft(kept, static_cast<long long>(kept.size()) - 2);

    std::vector<std::string> seen;
    std::string result;
    // Pairs repeated exactly are kept once, at their first place.
    for (std::string& piece : gbkSplit(kept, "; ")) {
        if (std::find(seen.begin(), seen.end(), piece) != seen.end()) continue;
        if (!seen.empty()) result += "; ";
        result += piece;
        seen.push_back(std::move(piece));
    }
    cookies = result;
    return result;
}

#include "text/gbk_text.h"

#include <limits>

namespace {

constexpr unsigned char kBlank = 0x20;
constexpr unsigned char kFullWidthBlankByte = 0xA1;

bool isLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Returns the byte length of the character starting at `i`: 2 for a lead
// byte that has a byte after it, otherwise 1.
std::size_t charLength(std::string_view text, std::size_t i) {
    return isLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns whether `needle` stands at 0-based `at`; with `ignoreCase` only the
// needle's one-byte characters fold.
bool matchesAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
    if (text.size() - at < needle.size()) return false;
    if (!ignoreCase) return text.compare(at, needle.size(), needle) == 0;
    for (std::size_t k = 0; k < needle.size();) {
        std::size_t len = charLength(needle, k);
        if (len == 2) {
            if (text[at + k] != needle[k] || text[at + k + 1] != needle[k + 1]) return false;
        } else if (foldAscii(text[at + k]) != foldAscii(needle[k])) {
            return false;
        }
        k += len;
    }
    return true;
}

bool isBlankAt(std::string_view text, std::size_t i) {
    if (static_cast<unsigned char>(text[i]) == kBlank) return true;
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == kFullWidthBlankByte &&
           static_cast<unsigned char>(text[i + 1]) == kFullWidthBlankByte;
}

}  // namespace

// Without case folding the bytes are searched for at once, and a match
// counts where it begins a character: the lists search every row's step for
// a dozen words, so most searches find nothing at all.
std::size_t gbkFind(std::string_view text, std::string_view needle, std::size_t from,
                    bool ignoreCase) {
    if (from < 1) from = 1;
    if (needle.empty()) return from <= text.size() + 1 ? from : 0;
    if (ignoreCase) {
        for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
            if (i + 1 >= from && matchesAt(text, i, needle, true)) return i + 1;
        }
        return 0;
    }
    std::size_t character = 0;  // where a character begins, walked up to each match
    for (std::size_t at = text.find(needle, from - 1); at != std::string_view::npos;
         at = text.find(needle, at + 1)) {
        while (character < at) character += charLength(text, character);
        if (character == at) return at + 1;
    }
    return 0;
}

std::size_t gbkFindLast(std::string_view text, std::string_view needle, bool ignoreCase) {
    if (needle.empty()) return 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
        if (matchesAt(text, i, needle, ignoreCase)) last = i + 1;
    }
    return last;
}

bool gbkContains(std::string_view text, std::string_view needle, bool ignoreCase) {
    return gbkFind(text, needle, 1, ignoreCase) != 0;
}

std::string gbkReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                          bool ignoreCase) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (matchesAt(text, i, from, ignoreCase)) {
            out.append(to);
            i += from.size();
        } else {
            std::size_t len = charLength(text, i);
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); i += charLength(out, i)) out[i] = foldAscii(out[i]);
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); i += charLength(out, i)) {
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
    return out;
}

std::string gbkTrim(std::string_view text) {
    // Character boundaries are only known from the left, so the end is the end
    // of the last non-blank character seen on one forward walk.
    std::size_t begin = 0;
    while (begin < text.size() && isBlankAt(text, begin)) begin += charLength(text, begin);
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        std::size_t len = charLength(text, i);
        if (!isBlankAt(text, i)) end = i + len;
        i += len;
    }
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> gbkSplit(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 1;
    while (start <= text.size()) {
        std::size_t at = gbkFind(text, separator, start);
        if (at == 0) {
            pieces.emplace_back(text.substr(start - 1));
            break;
        }
        pieces.emplace_back(text.substr(start - 1, at - start));
        start = at + separator.size();
    }
    return pieces;
}

std::string gbkLeft(std::string_view text, long long n) {
    if (n <= 0) return {};
    return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string gbkRight(std::string_view text, long long n) {
    if (n <= 0) return {};
    if (static_cast<unsigned long long>(n) >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - static_cast<std::size_t>(n)));
}

std::int64_t textToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate negatively so that the most negative value fits; saturate on overflow.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (value < (kMin + digit) / 10) {
            value = kMin;
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

#include "text/gbk_codec.h"

#include "text/gbk_tables.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kNone = 0;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Both loops write through a pointer into a buffer sized for the worst case
// and trim it after: they run over every text a JSON document reads or writes.

void appendDecodedGbk(std::string_view gbk, std::u16string& out) {
    const std::size_t start = out.size();
    out.resize(start + gbk.size());
    char16_t* w = out.data() + start;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const unsigned char* end = p + gbk.size();
    const GbkTables& t = kGbkTables;
    while (p < end) {
        if (*p < 0x80) {
            *w++ = *p++;
            continue;
        }
        if (p + 1 < end) {
            char16_t unit = t.decodePair[static_cast<std::size_t>((p[0] - 0x80) * 256 + p[1])];
            if (unit != kNone) {
                *w++ = unit;
                p += 2;
                continue;
            }
        }
        char16_t single = t.decodeSingle[*p - 0x80];
        *w++ = single != kNone ? single : kReplacementCharacter;
        ++p;
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
}

std::u16string decodeGbk(std::string_view gbk) {
    std::u16string out;
    appendDecodedGbk(gbk, out);
    return out;
}

std::string encodeGbk(std::u16string_view utf16) {
    std::string out(utf16.size() * 2, '\0');
    char* w = out.data();
    const GbkTables& t = kGbkTables;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char16_t unit = utf16[i];
        if (unit < 0x80) {
            *w++ = static_cast<char>(unit);
            continue;
        }
        std::uint16_t bytes = t.encode[unit];
        if (bytes == 0) {
            // One "?" per code point: a surrogate pair is one character.
            if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) ++i;
            *w++ = '?';
        } else if (bytes < 0x100) {
            *w++ = static_cast<char>(bytes);
        } else {
            *w++ = static_cast<char>(bytes >> 8);
            *w++ = static_cast<char>(bytes & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    return out;
}

namespace {

// Returns the code point of the well-formed UTF-8 sequence at `p` and steps
// past it; U+FFFFFFFF when none starts there. Ranges as in the Unicode
// standard's table 3-7.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    constexpr char32_t kIllFormed = 0xFFFFFFFF;
    const unsigned char b = *p;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return kIllFormed;
    }
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return kIllFormed;
    for (std::size_t k = 1; k < length; ++k) {
        if (p[k] < 0x80 || p[k] > 0xBF) return kIllFormed;
        code = code << 6 | (p[k] & 0x3F);
    }
    p += length;
    return code;
}

}  // namespace

std::optional<std::string> encodeWellFormedUtf8AsGbk(std::string_view utf8) {
    // A GBK form is never longer than the UTF-8 one (two bytes for a
    // character of two or more there, "?" for one of four).
    std::string out(utf8.size(), '\0');
    char* w = out.data();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* end = p + utf8.size();
    const GbkTables& t = kGbkTables;
    while (p < end) {
        if (*p < 0x80) {
            *w++ = static_cast<char>(*p++);
            continue;
        }
        const char32_t code = nextCodePoint(p, end);
        if (code == 0xFFFFFFFF) return std::nullopt;
        const std::uint16_t bytes = code <= 0xFFFF ? t.encode[code] : 0;
        if (bytes == 0) {
            *w++ = '?';
        } else if (bytes < 0x100) {
            *w++ = static_cast<char>(bytes);
        } else {
            *w++ = static_cast<char>(bytes >> 8);
            *w++ = static_cast<char>(bytes & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    return out;
}

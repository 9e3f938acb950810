#include "sheets/text_encoding.h"

#include "text/charset.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Returns the length of the well-formed UTF-8 sequence at `i`; 0 when none
// starts there. Ranges as in the Unicode standard's table 3-7.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    if (b < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

// BOM-less UTF-16 is told from the first bytes only.
constexpr std::size_t kSniffedBytes = 4096;
constexpr std::size_t kFewestZeros = 2;
constexpr std::size_t kPairsPerZero = 16;    // at least one zero in so many pairs
constexpr std::size_t kStrayZeroShare = 20;  // at most one zero in so many on the other side

// Returns UTF-16 LE or BE when the zero bytes of `bytes` look like the high
// bytes of UTF-16 code units; Gbk (meaning "no") otherwise.
TextEncoding utf16ByZeros(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kSniffedBytes);
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (head[i] == '\0') ++(i % 2 == 0 ? even : odd);
    const std::size_t zeros = even + odd;
    if (zeros < kFewestZeros || zeros * kPairsPerZero < head.size() / 2) return TextEncoding::Gbk;
    if (even * kStrayZeroShare <= zeros) return TextEncoding::Utf16LeBare;
    if (odd * kStrayZeroShare <= zeros) return TextEncoding::Utf16BeBare;
    return TextEncoding::Gbk;
}

// Returns the offset of the first zero code unit of UTF-16 `units`; npos
// when none.
std::size_t firstZeroUnit(std::string_view units) {
    for (std::size_t i = 0; i + 1 < units.size(); i += 2)
        if (units[i] == '\0' && units[i + 1] == '\0') return i;
    return std::string_view::npos;
}

// Returns true when something other than zero bytes follows `from`.
bool moreThanZerosFrom(std::string_view bytes, std::size_t from) {
    return from != std::string_view::npos &&
           bytes.find_first_not_of('\0', from) != std::string_view::npos;
}

std::string upToFirstZero(std::string text) {
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

}  // namespace

bool isWellFormedUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

TextEncoding detectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeBom)) return TextEncoding::Utf16Le;
    if (bytes.starts_with(kUtf16BeBom)) return TextEncoding::Utf16Be;
    if (bytes.starts_with(kUtf8Bom)) return TextEncoding::Utf8WithBom;
    if (const TextEncoding bare = utf16ByZeros(bytes); bare != TextEncoding::Gbk) return bare;
    return isWellFormedUtf8(bytes.substr(0, bytes.find('\0'))) ? TextEncoding::Utf8
                                                               : TextEncoding::Gbk;
}

// A zero in UTF-16 text is a zero character only as a whole code unit, so
// the text is cut after decoding; in the byte encodings a zero byte is one.
std::string decodeToGbk(std::string_view bytes) {
    switch (detectEncoding(bytes)) {
        case TextEncoding::Utf16Le:
            return upToFirstZero(convertBytes(bytes.substr(2), "UTF-16LE", "GBK"));
        case TextEncoding::Utf16Be:
            return upToFirstZero(convertBytes(bytes.substr(2), "UTF-16BE", "GBK"));
        case TextEncoding::Utf16LeBare:
            return upToFirstZero(convertBytes(bytes, "UTF-16LE", "GBK"));
        case TextEncoding::Utf16BeBare:
            return upToFirstZero(convertBytes(bytes, "UTF-16BE", "GBK"));
        case TextEncoding::Utf8WithBom:
            return upToFirstZero(utf8ToGbk(bytes.substr(kUtf8Bom.size())));
        case TextEncoding::Utf8:
            return utf8ToGbk(bytes.substr(0, bytes.find('\0')));
        case TextEncoding::Gbk:
            break;
    }
    return std::string(bytes.substr(0, bytes.find('\0')));
}

bool cutAtZero(std::string_view bytes) {
    switch (detectEncoding(bytes)) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            const std::string_view units = bytes.substr(2);
            return moreThanZerosFrom(units, firstZeroUnit(units));
        }
        case TextEncoding::Utf16LeBare:
        case TextEncoding::Utf16BeBare:
            return moreThanZerosFrom(bytes, firstZeroUnit(bytes));
        case TextEncoding::Utf8WithBom:
        case TextEncoding::Utf8:
        case TextEncoding::Gbk:
            break;
    }
    return moreThanZerosFrom(bytes, bytes.find('\0'));
}

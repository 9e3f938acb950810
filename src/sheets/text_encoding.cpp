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
        case TextEncoding::Utf8WithBom:
            return upToFirstZero(utf8ToGbk(bytes.substr(kUtf8Bom.size())));
        case TextEncoding::Utf8:
            return utf8ToGbk(bytes.substr(0, bytes.find('\0')));
        case TextEncoding::Gbk:
            break;
    }
    return std::string(bytes.substr(0, bytes.find('\0')));
}

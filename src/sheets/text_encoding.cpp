#include "sheets/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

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

// Returns the encoding told by a byte-order mark or by the zero bytes of
// UTF-16; nothing when it rests on whether the text is well-formed UTF-8.
std::optional<TextEncoding> encodingByMarks(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeBom)) return TextEncoding::Utf16Le;
    if (bytes.starts_with(kUtf16BeBom)) return TextEncoding::Utf16Be;
    if (bytes.starts_with(kUtf8Bom)) return TextEncoding::Utf8WithBom;
    if (const TextEncoding bare = utf16ByZeros(bytes); bare != TextEncoding::Gbk) return bare;
    return std::nullopt;
}

bool cutAtZeroAs(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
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

// A file's text is checked and decoded a stretch of about this many bytes
// at a time.
constexpr std::size_t kStretch = std::size_t{1} << 20;

// Returns where a stretch that starts at `from` ends: the first offset at
// or past from + kStretch, in whole code units of `width` bytes, where no
// character is cut: in UTF-8 before a byte that is not a continuation
// byte, in UTF-16 anywhere but between the halves of a surrogate pair. A
// sequence that is ill-formed stays so on either side, so the stretches
// decode as the whole would, and a text of no ASCII at all (a CJK text, a
// run of lone surrogates) is still cut. The end of `bytes` when there is
// no such offset.
std::size_t stretchEnd(std::string_view bytes, std::size_t from, std::size_t width,
                       bool bigEndian) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto unit = [&](std::size_t i) -> unsigned {
        const unsigned first = byte(i);
        const unsigned second = byte(i + 1);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    constexpr unsigned kHighSurrogates = 0xD800;
    constexpr unsigned kLowSurrogates = 0xDC00;
    constexpr unsigned kPastSurrogates = 0xE000;
    for (std::size_t end = from + kStretch; end < bytes.size(); end += width) {
        if (width == 1 && (byte(end) & 0xC0) != 0x80) return end;
        if (width == 2 && end + 1 < bytes.size()) {
            const unsigned before = unit(end - 2);
            const unsigned after = unit(end);
            if (before < kHighSurrogates || before >= kLowSurrogates || after < kLowSurrogates ||
                after >= kPastSurrogates)
                return end;
        }
    }
    return bytes.size();
}

// Returns whether `bytes` is well-formed UTF-8, checked stretch by
// stretch; nothing when keepReading said to stop.
std::optional<bool> wellFormedInStretches(std::string_view bytes, const KeepReading& keepReading) {
    for (std::size_t from = 0; from < bytes.size();) {
        if (keepReading && !keepReading()) return std::nullopt;
        const std::size_t end = stretchEnd(bytes, from, 1, false);
        if (!isWellFormedUtf8(bytes.substr(from, end - from))) return false;
        from = end;
    }
    return true;
}

// Converts `bytes` from `from` on with `convert`, stretch by stretch, each
// stretch's text written over the bytes already read: GBK never takes more
// bytes than the UTF-8 or UTF-16 it comes from. What came before `from` is
// dropped. Returns false when keepReading said to stop.
bool convertInPlace(std::string& bytes, std::size_t from, std::size_t width, bool bigEndian,
                    const std::function<std::string(std::string_view)>& convert,
                    const KeepReading& keepReading) {
    std::size_t written = 0;
    for (std::size_t read = from; read < bytes.size();) {
        if (keepReading && !keepReading()) return false;
        const std::size_t end = stretchEnd(bytes, read, width, bigEndian);
        const std::string piece = convert(std::string_view(bytes).substr(read, end - read));
        if (written + piece.size() > end) throw std::length_error("decoded text outgrew its bytes");
        std::memcpy(bytes.data() + written, piece.data(), piece.size());
        written += piece.size();
        read = end;
    }
    bytes.resize(written);
    return true;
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
    if (const std::optional<TextEncoding> marked = encodingByMarks(bytes)) return *marked;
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

bool cutAtZero(std::string_view bytes) { return cutAtZeroAs(bytes, detectEncoding(bytes)); }

std::optional<DecodedText> decodeFileText(std::string bytes, const KeepReading& keepReading) {
    std::optional<TextEncoding> encoding = encodingByMarks(bytes);
    if (!encoding) {
        const std::optional<bool> utf8 =
            wellFormedInStretches(std::string_view(bytes).substr(0, bytes.find('\0')), keepReading);
        if (!utf8) return std::nullopt;
        encoding = *utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
    }
    DecodedText decoded;
    decoded.cutAtZero = cutAtZeroAs(bytes, *encoding);
    const auto fromUtf16 = [](bool bigEndian) {
        return [bigEndian](std::string_view piece) { return utf16BytesToGbk(piece, bigEndian); };
    };
    const std::function<std::string(std::string_view)> fromUtf8 = [](std::string_view piece) {
        return utf8ToGbk(piece);
    };
    bool read = true;
    switch (*encoding) {
        case TextEncoding::Utf16Le:
            read = convertInPlace(bytes, 2, 2, false, fromUtf16(false), keepReading);
            break;
        case TextEncoding::Utf16Be:
            read = convertInPlace(bytes, 2, 2, true, fromUtf16(true), keepReading);
            break;
        case TextEncoding::Utf16LeBare:
            read = convertInPlace(bytes, 0, 2, false, fromUtf16(false), keepReading);
            break;
        case TextEncoding::Utf16BeBare:
            read = convertInPlace(bytes, 0, 2, true, fromUtf16(true), keepReading);
            break;
        case TextEncoding::Utf8WithBom:
            read = convertInPlace(bytes, kUtf8Bom.size(), 1, false, fromUtf8, keepReading);
            break;
        case TextEncoding::Utf8:
            bytes.resize(std::min(bytes.find('\0'), bytes.size()));
            read = convertInPlace(bytes, 0, 1, false, fromUtf8, keepReading);
            break;
        case TextEncoding::Gbk:
            break;
    }
    if (!read) return std::nullopt;
    decoded.text = upToFirstZero(std::move(bytes));
    return decoded;
}

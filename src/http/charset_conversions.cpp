/*
 * Turns text from network services into GBK: percent-decoding, charset conversion through iconv
 * names with byte-order marks handled, and conversion of a body by the charset its meta tag
 * declares.
 */
#include "http/charset_conversions.h"

#include "text/charset.h"
#include "text/gbk_text.h"
#include "text/regex_matcher.h"

namespace {

constexpr std::size_t kCharsetSearchBytes = 1024;
// Captures the name after "charset=", allowing one non-word character such as a quote first, so
// both charset=utf-8 and charset="utf-8" give "utf-8".
const char* const kMetaCharsetPattern = R"(<meta.+?charset=[^\w]?([-\w]+))";

}  // namespace

std::string decodeUtf8ToGbk(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::string text = utf8ToGbk(bytes);
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

// Returns the value of a hexadecimal digit of either case; a byte that is
// no hex digit counts as -2.
static int hexDigitValue(char digit) {
    // Upper-casing first lets "b" and "B" both match at index 11.
    static const std::string_view digits = "0123456789ABCDEF";
    std::size_t at = digits.find(asciiUpper(std::string_view(&digit, 1))[0]);
    return at == std::string_view::npos ? -2 : static_cast<int>(at);
}

std::string percentDecode(std::string_view text, bool fromUtf8) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Example: "a%2Fb" gives high 2 and low 15, so byte 0x2F '/' and the result "a/b"; the i
        // += 2 below, with the loop's ++i, steps past both digits.
        int high = i + 1 < text.size() ? hexDigitValue(text[i + 1]) : 0;
        int low = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : 0;
        auto byte = static_cast<unsigned char>((high * 16 + low) & 0xFF);
        if (byte != 0) bytes += static_cast<char>(byte);
        i += 2;
    }
    return fromUtf8 ? decodeUtf8ToGbk(bytes) : bytes;
}

bool namesCodePage936(std::string_view charset) {
    const std::string lowered = asciiLower(charset);
    return lowered == "gb2312" || lowered == "gbk" || lowered == "cp936";
}

// Maps the charset names the callers use onto iconv's.
static std::string iconvName(std::string_view name, const char* fallback) {
    if (name.empty()) return fallback;
    // "unicode" stands for UTF-16LE. The three code page 936 names all map to CP936, so a page
    // declaring GB2312 still decodes characters that only GBK has.
    if (asciiLower(name) == "unicode") return "UTF-16LE";
    if (namesCodePage936(name)) return "CP936";
    return std::string(name);
}

static std::string byteOrderMark(const std::string& iconvTarget) {
    std::string lowered = asciiLower(iconvTarget);
    // Only UTF-8 and UTF-16LE, in any case, get a mark; every other target gets none.
    if (lowered == "utf-8" || lowered == "utf8") return "\xEF\xBB\xBF";
    if (lowered == "utf-16le") return "\xFF\xFE";
    return {};
}

std::string convertCharset(std::string_view bytes, std::string_view source, std::string_view target,
                           std::size_t start) {
    std::string from = iconvName(source, "UTF-8");
    std::string to = iconvName(target, "GBK");
    // A reader in a Unicode charset takes a leading byte-order mark as such,
    // not as text.
    std::string sourceMark = byteOrderMark(from);
    if (!sourceMark.empty() && bytes.starts_with(sourceMark))
        bytes.remove_prefix(sourceMark.size());
    std::string written = convertBytes(bytes, from.c_str(), to.c_str());
    // An empty output from non-empty input is taken as a failed conversion, such as an unknown
    // charset, rather than as empty text.
    if (written.empty() && !bytes.empty()) return {};
    written.insert(0, byteOrderMark(to));
    // Example: target "unicode" puts "\xFF\xFE" first, and start 2 drops it again.
    return start >= written.size() ? std::string() : written.substr(start);
}

std::string bodyTextByDeclaredCharset(std::string_view rawBody) {
    std::string text(rawBody.substr(0, rawBody.find('\0')));
    RegexMatcher matcher;
    // Only the first 1,024 bytes before any NUL are searched; no match returns the text unchanged.
    if (matcher.execute(kMetaCharsetPattern, gbkLeft(text, kCharsetSearchBytes)) != 1) return text;
    std::string charset = matcher.submatchText(1, 1);
    if (charset.empty() || namesCodePage936(charset)) return text;
    std::string decoded = convertCharset(rawBody, charset, "GBK");
    // A conversion that produced nothing falls back to the raw text, taken as GBK.
    return decoded.empty() ? text : decoded;
}

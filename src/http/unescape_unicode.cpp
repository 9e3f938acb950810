// The answers of the search service hold "\u" escapes inside a JSON text.
// They are decoded as a JavaScript engine would decode the text placed in a
// single-quoted string literal and passed to unescape(), without running any
// script: the literal's escapes first, then unescape's "%uXXXX" and "%XX".
#include "http/unescape_unicode.h"

#include <optional>

#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

const std::string_view kLineBreakStandIn = "{$}";
const std::string_view kRightQuote = "\xA1\xAF";  // GBK "’"

int hexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return -1;
}

bool isLineTerminator(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// Returns the string value of `text` as the body of a quoted literal;
// nullopt where a script engine would refuse to compile it (a bare line
// break, a backslash ending the text, a malformed "\x" escape).
std::optional<std::u16string> literalValue(std::u16string_view text) {
    std::u16string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (isLineTerminator(unit)) return std::nullopt;
        if (unit != u'\\') {
            value += unit;
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        char16_t escaped = text[i];
        switch (escaped) {
            case u'b':
                value += u'\b';
                break;
            case u'f':
                value += u'\f';
                break;
            case u'n':
                value += u'\n';
                break;
            case u'r':
                value += u'\r';
                break;
            case u't':
                value += u'\t';
                break;
            case u'v':
                value += u'\v';
                break;
            case u'x': {
                int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
                if (high < 0 || low < 0) return std::nullopt;
                value += static_cast<char16_t>(high * 16 + low);
                i += 2;
                break;
            }
            case u'0':
                if (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9') {
                    value += escaped;
                } else {
                    value += u'\0';
                }
                break;
            case u'\r':
                // A line continuation: the break (CR LF counts as one) vanishes.
                if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                break;
            case u'\n':
            case 0x2028:
            case 0x2029:
                break;
            default:
                value += escaped;
        }
    }
    return value;
}

// unescape() of ECMAScript Annex B.
std::u16string unescape(std::u16string_view text) {
    std::u16string result;
    for (std::size_t k = 0; k < text.size(); ++k) {
        char16_t unit = text[k];
        if (unit == u'%') {
            if (k + 5 < text.size() && text[k + 1] == u'u') {
                int a = hexValue(text[k + 2]), b = hexValue(text[k + 3]);
                int c = hexValue(text[k + 4]), d = hexValue(text[k + 5]);
                if (a >= 0 && b >= 0 && c >= 0 && d >= 0) {
                    result += static_cast<char16_t>(((a * 16 + b) * 16 + c) * 16 + d);
                    k += 5;
                    continue;
                }
            }
            if (k + 2 < text.size()) {
                int high = hexValue(text[k + 1]), low = hexValue(text[k + 2]);
                if (high >= 0 && low >= 0) {
                    result += static_cast<char16_t>(high * 16 + low);
                    k += 2;
                    continue;
                }
            }
        }
        result += unit;
    }
    return result;
}

}  // namespace

std::string unescapeUnicode(std::string_view text) {
    std::string prepared = gbkReplaceAll(text, "\r\n", kLineBreakStandIn);
    if (!prepared.empty() && prepared.front() == '\r') prepared.erase(0, 1);
    prepared = gbkReplaceAll(prepared, "\\u", "%u");
    // The apostrophe would end the literal; it travels as "’" and comes back.
    prepared = gbkReplaceAll(prepared, "'", kRightQuote);

    std::string decoded;
    std::optional<std::u16string> literal = literalValue(gbkToUtf16(prepared));
    if (literal) decoded = utf16ToGbk(unescape(*literal));
    if (decoded.empty()) decoded = convertBytes(prepared, "UTF-16LE", "GBK");

    decoded = gbkReplaceAll(decoded, kRightQuote, "'");
    return gbkReplaceAll(decoded, kLineBreakStandIn, "\r\n");
}

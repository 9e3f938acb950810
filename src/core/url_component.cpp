/*
 * Percent-encodes bytes for URL query values under two rules, both sharing one encoder driven by a
 * predicate. The strict rule keeps only unreserved characters and serves GBK text converted to
 * UTF-8 as well as raw bytes. The lenient rule escapes only what would break a URL.
 */
#include "core/url_component.h"

#include "text/charset.h"

namespace {

// Writes every byte for which `keep` is false as %XX with upper-case digits.
template <typename Keep>
std::string percentEncode(const std::string& bytes, Keep keep) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // Each escaped byte adds two bytes beyond the reserved input size.
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (keep(value)) {
            escaped += byte;
        } else {
            escaped += '%';
            // The high nibble comes first, then the low: byte 0xE4 becomes "%E4" and a space
            // becomes "%20".
            escaped += kHexDigits[value >> 4];
            escaped += kHexDigits[value & 0x0F];
        }
    }
    return escaped;
}

bool isUnreserved(unsigned char value) {
    return (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
           (value >= '0' && value <= '9') || value == '-' || value == '.' || value == '_' ||
           value == '~';
}

}  // namespace

std::string encodeUrlComponent(const std::string& gbkText) {
    return encodeUrlBytes(gbkToUtf8(gbkText));
}

std::string encodeUrlBytes(const std::string& bytes) { return percentEncode(bytes, isUnreserved); }

std::string escapeUrlBreakingBytes(const std::string& bytes) {
    return percentEncode(bytes, [](unsigned char value) {
        // Only printable ASCII from 0x21 to 0x7E passes, minus "&" and "#".
        return value > 0x20 && value < 0x7F && value != '&' && value != '#';
    });
}

// Feeds arbitrary bytes to the URL parts and the URL component escaping.
// Beyond not crashing: the host without its port begins the host with it,
// a path begins with "/", an escaped component holds only URL-safe bytes
// and decodes back to its input, and the bytes escaped for sending back
// can neither break the URL nor add or cut a parameter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/url_component.h"
#include "fuzz_support.h"
#include "http/charset_conversions.h"
#include "http/url_parts.h"
#include "text/charset.h"

namespace {

bool isUnreservedOrEscape(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
           byte == '~' || byte == '%';
}

void splitUrl(std::string_view url) {
    const std::string host = urlHost(url);
    require(urlHost(url, true).starts_with(host), "the host begins the host with its port");
    urlPort(url);
    const std::string path = urlPath(url);
    require(!path.empty() && path.front() == '/', "a path begins with a slash");
}

void escapeComponent(std::string_view bytes) {
    const std::string raw(bytes.substr(0, bytes.find('\0')));
    const std::string escaped = encodeUrlBytes(raw);
    for (const char byte : escaped) require(isUnreservedOrEscape(byte), "escaped bytes are safe");
    require(percentDecode(escaped, false) == raw, "escaped bytes decode back");

    // Text whose UTF-8 form reads back to itself decodes back to itself.
    if (utf8ToGbk(gbkToUtf8(raw)) == raw) {
        const std::string component = encodeUrlComponent(raw);
        for (const char byte : component) {
            require(isUnreservedOrEscape(byte), "an escaped component is safe");
        }
        require(percentDecode(component, true) == raw, "an escaped component decodes back");
    }

    for (const char byte : escapeUrlBreakingBytes(std::string(bytes))) {
        const auto value = static_cast<unsigned char>(byte);
        require(value > 0x20 && value < 0x7F && byte != '&' && byte != '#',
                "a value sent back cannot break the URL or its parameters");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzText(data, size);
    splitUrl(text);
    escapeComponent(text);
    return 0;
}

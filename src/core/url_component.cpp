#include "core/url_component.h"

#include <curl/curl.h>

#include <memory>

#include "text/charset.h"

std::string encodeUrlComponent(const std::string& gbkText) {
    return encodeUrlBytes(gbkToUtf8(gbkText));
}

std::string encodeUrlBytes(const std::string& bytes) {
    const std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size())), &curl_free);
    return escaped ? std::string(escaped.get()) : std::string();
}

std::string escapeUrlBreakingBytes(const std::string& bytes) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value > 0x20 && value < 0x7F && byte != '&' && byte != '#') {
            escaped += byte;
        } else {
            escaped += '%';
            escaped += kHexDigits[value >> 4];
            escaped += kHexDigits[value & 0x0F];
        }
    }
    return escaped;
}

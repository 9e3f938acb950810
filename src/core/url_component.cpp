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

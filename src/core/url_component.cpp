#include "core/url_component.h"

#include <curl/curl.h>

#include <memory>

#include "text/charset.h"

std::string encodeUrlComponent(const std::string& gbkText) {
    const std::string utf8 = gbkToUtf8(gbkText);
    const std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, utf8.data(), static_cast<int>(utf8.size())), &curl_free);
    return escaped ? std::string(escaped.get()) : std::string();
}

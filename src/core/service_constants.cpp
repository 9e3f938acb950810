/*
 * Builds the channel-1 header block as raw text, one CR LF-terminated line per header. The
 * configured site is named in Host and Referer, and the start-up csrf token comes before the fixed
 * analytics cookies.
 */
#include "core/service_constants.h"

std::string channel1QueryHeaders(const ServiceEndpoint& site, const std::string& csrfToken) {
    std::string block;
    block += "Host: " + site.authority() + "\r\n";
    block +=
        "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:78.0) Gecko/20100101 "
        "Firefox/78.0\r\n";
    block += "Accept: application/json, text/javascript, */*; q=0.01\r\n";
    block += "Accept-Language: zh-CN,zh;q=0.8,zh-TW;q=0.7,zh-HK;q=0.5,en-US;q=0.3,en;q=0.2\r\n";
    block += "Accept-Encoding: , deflate, br\r\n";
    block += "X-Requested-With: XMLHttpRequest\r\n";
    block += "Connection: keep-alive\r\n";
    block += "Referer: " + site.origin() + "/\r\n";
    // An empty token still yields the csrftoken pair, with an empty value.
    block +=
        "Cookie: csrftoken=" + csrfToken + "; " + std::string(kChannel1AnalyticsCookies) + "\r\n";
    return block;
}

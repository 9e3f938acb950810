/*
 * Splits a request target at the first '?' into a path and a query, cuts the query at '#', and
 * splits it on '&' and on each item's first '='. Both sides of every pair are percent-decoded, and
 * queryParameter() takes the first pair with a matching name.
 */
#include "query_parameters.h"

#include <cctype>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentDecodeBytes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two more characters. "%zz" or a '%' near the end is copied as it is,
        // while "%2F" becomes '/'.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string targetPath(std::string_view target) {
    return std::string(target.substr(0, target.find('?')));
}

std::vector<std::pair<std::string, std::string>> queryParameters(std::string_view target) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return pairs;
    std::string_view query = target.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        // Only the first '=' splits an item, so "a=b=c" gives name "a" and value "b=c". An item
        // with no '=' gets an empty value, and "&&" yields a pair of empty strings.
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            pairs.emplace_back(percentDecodeBytes(item), std::string());
        } else {
            pairs.emplace_back(percentDecodeBytes(item.substr(0, eq)),
                               percentDecodeBytes(item.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return pairs;
}

std::string queryParameter(std::string_view target, std::string_view name) {
    for (const auto& [key, value] : queryParameters(target)) {
        // An absent name and a present empty value both give "".
        if (key == name) return value;
    }
    return {};
}

/*
 * Builds response bodies for fake tracking services by concatenating fixed JSON, JSONP or HTML
 * text around caller values. jsonString is the shared escaper: step texts, numbers and names pass
 * through it, plain for the tracking site and API and with asciiOnly for the express API, while
 * codeToken, callback and tokenV2 are inserted as given. nextCodePoint and hex4 serve only the
 * asciiOnly path. percentEscape works separately on a finished answer.
 */
#include "fake_answers.h"

#include <cstdint>
#include <cstdio>

namespace {

// Returns the code point starting at `i` and advances `i` past it; a byte
// that starts no valid sequence stands for itself.
std::uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    // Byte 0xF0 and above gives four bytes, 0xE0 to 0xEF three, 0xC0 to 0xDF two; continuation
    // bytes 0x80 to 0xBF are taken as one.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    // A sequence cut off by the end of the string shrinks to one byte, so reads never pass the
    // end.
    if (i + length > s.size()) length = 1;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four; "é" (C3 A9) gives (0xC3 & 0x1F) = 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    i += length;
    return cp;
}

std::string hex4(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", value & 0xFFFF);
    return buffer;
}

}  // namespace

std::string jsonString(const std::string& utf8, bool asciiOnly) {
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c < 0x20) {
            out += hex4(c);
            ++i;
        } else if (c == '/' && asciiOnly) {
            out += "\\/";
            ++i;
        } else if (c >= 0x80 && asciiOnly) {
            const std::uint32_t cp = nextCodePoint(utf8, i);
            // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
            // giving high 0xD800 + 0x3D = D83D and low 0xDC00 + 0x200 = DE00.
            if (cp > 0xFFFF) {
                out += hex4(0xD800 + ((cp - 0x10000) >> 10));
                out += hex4(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out += hex4(cp);
            }
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out + "\"";
}

std::string percentEscape(const std::string& bytes) {
    // Bytes 0x80 and above are always escaped, so "é" becomes "%C3%A9"; "/" becomes "%2F".
    static const std::string kept = "{}[]:,\" -_.";
    std::string out;
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum || kept.find(ch) != std::string::npos) {
            out += ch;
        } else {
            char buffer[4];
            // "%%" writes a literal percent sign and "%02X" two uppercase hex digits; three
            // characters plus NUL fill the buffer.
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string detectionAnswer(const std::string& number, const std::string& companyCode) {
    // The top-level comCode is always empty; a company appears only inside the "auto" array.
    std::string answer = "{\"comCode\":\"\",\"num\":" + jsonString(number) + ",\"auto\":[";
    if (!companyCode.empty()) {
        answer += "{\"comCode\":" + jsonString(companyCode) +
                  ",\"lengthPre\":12,\"noCount\":1024,\"noPre\":\"7512\"}";
    }
    return answer + "]}";
}

std::string trackingQueryAnswer(const std::string& message, const std::string& number,
                                const std::vector<FakeStep>& steps) {
    std::string answer = "{\"message\":" + jsonString(message) + ",\"nu\":" + jsonString(number) +
                         ",\"ischeck\":\"1\",\"condition\":\"F00\",\"status\":\"200\",\"data\":[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) answer += ",";
        answer += "{\"time\":" + jsonString(steps[i].time) +
                  ",\"ftime\":" + jsonString(steps[i].time) +
                  ",\"context\":" + jsonString(steps[i].context) + ",\"location\":\"\"}";
    }
    return answer + "]}";
}

std::string trackingApiAnswer(const std::string& codeToken, const std::string& companyName,
                              const std::vector<FakeStep>& steps) {
    // codeToken is inserted unescaped, so the caller's quotes decide whether "code" is a JSON
    // number or a string.
    std::string answer = "{\"code\":" + codeToken + ",\"msg\":\"ok\"";
    if (!companyName.empty()) {
        answer += ",\"Express Company\":{\"Name of company\":" + jsonString(companyName) + "}";
    }
    answer += ",\"data\":{";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) answer += ",";
        // Step times become object keys, so two steps with the same time produce duplicate keys.
        answer += jsonString(steps[i].time) + ":" + jsonString(steps[i].context);
    }
    return answer + "}}";
}

std::string searchPage(const std::string& tokenV2) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>\xe5\xbf\xab\xe9\x80\x92"
           "</title></head><body><div class=\"op_express\" "
           "data-url=\"https://express/api?tokenV2=" +
           tokenV2 + "\"></div></body></html>";
}

std::string expressApiAnswer(const std::string& callback, const std::string& fullName,
                             const std::vector<FakeStep>& steps) {
    std::string answer = "/**/" + callback + "({\"status\":\"0\",\"msg\":\"\",\"data\":{";
    answer += "\"info\":{\"state\":\"3\",\"context\":[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) answer += ",";
        answer += "{\"time\":" + jsonString(steps[i].time, true) +
                  ",\"desc\":" + jsonString(steps[i].context, true) + "}";
    }
    answer += "]}";
    if (!fullName.empty()) {
        // The url is written with "\/" to match the asciiOnly escaping used for the other texts.
        answer += ",\"company\":{\"shortname\":\"zto\",\"fullname\":" + jsonString(fullName, true) +
                  ",\"url\":\"https:\\/\\/www.example.com\\/\"}";
    }
    return answer + "}})";
}

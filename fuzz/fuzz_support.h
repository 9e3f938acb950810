// Small helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "text/gbk_codec.h"

// Returns the fuzzer's bytes as a text.
inline std::string_view fuzzText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Returns the parts before and after the first NUL, so that one input can
// carry two texts; without a NUL both parts are the whole input.
inline std::pair<std::string_view, std::string_view> splitAtNul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {text, text};
    return {text.substr(0, nul), text.substr(nul + 1)};
}

// Stops the run with the property's name when it does not hold; the fuzzer
// then keeps the input as a crash.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

// Returns a step text as a stored history gives it back: the JSON reader
// takes the "\n" escape for CR LF unless it starts the string or follows a
// CR, so a lone line feed comes back with a CR before it.
inline std::string withStoredLineBreaks(std::string_view gbkText) {
    const std::u16string text = decodeGbk(gbkText);
    std::u16string stored;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && i > 0 && text[i - 1] != u'\r') stored += u'\r';
        stored += text[i];
    }
    return encodeGbk(stored);
}

// The lenient JSON reader behind JsonDocument::parse.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/json_node.h"

// Error codes of a parse.
enum JsonParseCode {
    kJsonOk = 0,
    kJsonEmptyText = -2,
    kJsonCannotStore = -3,  // also: containers nested deeper than kMaxJsonDepth
    kJsonBadObject = -4,
    kJsonNotClosed = -5,
    kJsonBadValue = -6,
    kJsonOpenString = -7,
};

struct JsonParseError {
    int code = kJsonOk;
    std::size_t position = 0;  // UTF-16 index where reading stopped
};

// Reads `text` into `root`, replacing its content. Returns the error; a text
// of blanks only gives kJsonEmptyText and leaves `root` as it was, any other
// error leaves `root` an empty container. With
// `decodeEscapes` "\uXXXX" escapes become characters, else they stay as text.
JsonParseError parseJson(std::u16string_view text, bool decodeEscapes, JsonNode& root);

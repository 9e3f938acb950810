#pragma once

#include <string>
#include <string_view>

// Returns the Base64 text (standard alphabet, "=" padding) of `bytes`;
// empty for empty input.
std::string base64Encode(std::string_view bytes);

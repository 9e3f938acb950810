// Cutting a value out of a GBK text by markers. Searches never match inside
// a two-byte character; nothing found gives the empty text.
#pragma once

#include <string>
#include <string_view>

// Returns the text between the first `left` and the next `right` after it;
// empty when either is missing. In both markers "#引号" (GBK) stands for a
// quotation mark. An empty `left` starts at the first byte.
std::string textBetween(std::string_view text, std::string_view left, std::string_view right);

// Returns the text before the first `marker`; empty when it is missing.
std::string textBefore(std::string_view text, std::string_view marker);

// Returns the text after the last `marker`; empty when it is missing.
std::string textAfterLast(std::string_view text, std::string_view marker);

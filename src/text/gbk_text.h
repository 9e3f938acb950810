// Text conventions shared by every module that searches, trims, splits or
// cuts text. A text is a std::string of GBK bytes: a byte of 0x80 or above
// begins a two-byte character, positions count bytes and are 1-based, and a
// search never reports a match that begins on the second byte of a
// two-byte character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Returns the 1-based position of the first occurrence of `needle` at or
// after position `from`; 0 when there is none. An empty needle is found at
// `from` (when `from` <= size + 1). With `ignoreCase` only ASCII letters fold.
std::size_t gbkFind(std::string_view text, std::string_view needle, std::size_t from = 1,
                    bool ignoreCase = false);

// Returns the 1-based position of the last occurrence of `needle`; 0 when
// there is none.
std::size_t gbkFindLast(std::string_view text, std::string_view needle, bool ignoreCase = false);

bool gbkContains(std::string_view text, std::string_view needle, bool ignoreCase = false);

// Replaces every occurrence, scanning left to right, never inside a
// two-byte character. An empty `from` leaves the text as it is.
std::string gbkReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                          bool ignoreCase = false);

// ASCII letters only; bytes of two-byte characters are never touched.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);

// Removes blanks (0x20 and the full-width space A1 A1) from both ends;
// tab, CR and LF are kept.
std::string gbkTrim(std::string_view text);

// Pieces between separators, empty pieces kept, none after a separator that
// ends the text; an empty text gives no pieces, a text without the separator
// gives itself.
std::vector<std::string> gbkSplit(std::string_view text, std::string_view separator);

// First / last n bytes; n <= 0 gives the empty text, n past the end the whole.
std::string gbkLeft(std::string_view text, long long n);
std::string gbkRight(std::string_view text, long long n);

// Optional sign and the decimal digits at the start, after leading white
// space; no digits gives 0.
std::int64_t textToInt(std::string_view text);

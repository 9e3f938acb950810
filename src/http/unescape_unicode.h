#pragma once

#include <string>
#include <string_view>

// Returns the GBK text of `text` read as the inside of a single-quoted
// JavaScript string literal and then passed through `unescape`: backslash
// escapes, "\u" and "%u" four-digit escapes and "%" two-digit escapes are
// resolved. Line breaks (CR LF) and apostrophes come out as they went in.
// When that reading gives nothing (a bare line break left in the text, or
// nothing to decode) the bytes are taken as UTF-16LE instead.
std::string unescapeUnicode(std::string_view text);

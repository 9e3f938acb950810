// Conversions between GBK (the program's text), UTF-8 and UTF-16, through
// iconv. Unicode text without a GBK form becomes "?"; ill-formed input
// sequences become U+FFFD (and so "?" when the target is GBK).
#pragma once

#include <string>
#include <string_view>

std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);
std::u16string gbkToUtf16(std::string_view gbk);
std::string utf16ToGbk(std::u16string_view utf16);

// Converts bytes between two charsets named as iconv knows them ("UTF-8",
// "GBK", "UTF-16LE", ...). Returns the empty string when a name is unknown;
// characters that cannot be converted become "?".
std::string convertBytes(std::string_view bytes, const char* fromCharset, const char* toCharset);

// Returns the GBK of UTF-16 `bytes` (little-endian unless `bigEndian`)
// as convertBytes gives it, through the GBK tables: a lone surrogate or a
// last odd byte becomes "?".
std::string utf16BytesToGbk(std::string_view bytes, bool bigEndian);

// A GBK literal written in UTF-8 source: gbk("查快递").
inline std::string gbk(std::string_view utf8) { return utf8ToGbk(utf8); }

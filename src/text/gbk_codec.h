// Table-driven GBK <-> UTF-16 for the hot paths (JSON documents hold UTF-16).
// The tables are made from iconv when the program is built, so the mapping
// is iconv's: the results equal an iconv conversion with ill-formed input
// becoming U+FFFD and characters without a GBK form becoming "?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::u16string decodeGbk(std::string_view gbk);
std::string encodeGbk(std::u16string_view utf16);

// Returns the GBK of UTF-8 text when it is well-formed (a character without
// a GBK form becoming "?"); nothing when it is not, for the caller's own
// handling of ill-formed sequences.
std::optional<std::string> encodeWellFormedUtf8AsGbk(std::string_view utf8);

// Appends the UTF-16 of `gbk` to `out`.
void appendDecodedGbk(std::string_view gbk, std::u16string& out);

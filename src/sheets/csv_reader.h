// Reads delimited text (CSV as RFC 4180 gives it, or tab-separated) into
// records of fields. The text may be GBK: the delimiter, the quotation mark,
// CR and LF never occur inside a GBK two-byte character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using Record = std::vector<std::string>;

// Returns the records of `text` split at `delimiter`. A field that begins
// with a quotation mark runs to the closing one, "" inside standing for one
// mark, and may hold delimiters and line breaks; text after the closing mark
// up to the next delimiter is kept as it comes. A record ends at CR LF or
// LF outside quotation marks; a final line break gives no empty record.
// Without a delimiter ('\0') every line is one field, quotation marks and all.
std::vector<Record> readDelimited(std::string_view text, char delimiter);

// Returns the delimiter the first line of `text` uses: a tab when it holds
// one, else a comma when it holds one, else '\0' (one field per line).
char guessDelimiter(std::string_view text);

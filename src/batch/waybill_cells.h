// What counts as a waybill number in one cell or line of imported text.
// Texts are GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Returns the cell without blanks and tabs (0x20, 0x09, the full-width
// space) at either end, full-width ASCII letters and digits made ASCII.
std::string normalizeCell(std::string_view cell);

// Returns true for a field that looks like a waybill number: ASCII letters,
// digits and hyphens only, at least kShortestWaybill long, more than half
// of it digits.
bool looksLikeWaybill(std::string_view field);
constexpr std::size_t kShortestWaybill = 8;

// Longer than this many characters, a text is no waybill and gives no row.
constexpr std::size_t kLongestWaybill = 64;

// Returns true when `text` is at most kLongestWaybill characters long.
bool shortEnoughForAWaybill(std::string_view text);

// Returns the waybill of a normalized line: the line itself when it is one
// field, else the first field (split at blanks, tabs, commas, the
// full-width comma and 、) that looks like a waybill; nothing when none does
// or the line is empty.
std::optional<std::string> waybillOfLine(std::string_view line);

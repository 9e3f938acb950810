#pragma once

#include <string>
#include <string_view>

// Returns the date-time text of a count since 1970. A 10-byte text counts
// seconds and renders on a fixed UTC+8 clock as "yyyy-MM-dd" + two blanks +
// the time (24-hour with `hour24`, else 12-hour). Any other text counts
// milliseconds and renders in the local time zone as "yyyy-M-d HH:mm:ss"
// (month and day without leading zeros). Empty when the count cannot be
// read as a date.
std::string epochToDateTimeText(std::string_view text, bool hour24);

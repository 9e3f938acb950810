// A calendar date and time of day without a zone, and its breakdown from a
// count of seconds since 1970-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>
#include <optional>

struct DateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
};

// Returns the UTC calendar fields of `secondsSinceEpoch`; none when the year
// falls outside 1 to 9999.
std::optional<DateTime> utcDateTimeOf(std::int64_t secondsSinceEpoch);

// Returns the calendar fields in the machine's local zone (TZ and the zone
// database, as localtime_r reads them); none when the year falls outside 1 to 9999.
std::optional<DateTime> localDateTimeOf(std::int64_t secondsSinceEpoch);

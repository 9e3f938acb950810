#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Returns seconds since 1970-01-01 00:00:00 of a date-time text read as a
// calendar time without zone: "yyyy-M-d H:m:s" with "-" or "/" between the
// date fields, one or more blanks before the time, and the time or its
// seconds optional. A text in no such form reads as year 100, January 1.
std::int64_t dateTextToSeconds(const std::string& text);
// The same reading; nullopt for a text in no such form.
std::optional<std::int64_t> readDateText(const std::string& text);

// Returns the time from the oldest to the newest step as days 天, hours 时,
// minutes 分 and seconds 秒, zero parts left out and everything after the
// hours dropped when hours are present; empty when the span is zero or
// negative.
std::string durationText(const std::string& newestTime, const std::string& oldestTime);

// Returns a span of seconds in the same form; empty when zero or negative.
std::string spanText(std::int64_t seconds);
// Returns the seconds a span text names (its 天, 时, 分 and 秒 added up); 0
// for a text of no such parts. A text cut after 时 reads as whole hours.
std::int64_t spanTextSeconds(const std::string& text);

/*
 * Breaks a count of seconds since the epoch into calendar fields through gmtime_r or localtime_r,
 * refusing counts time_t cannot hold and years outside 1 to 9999.
 */
#include "text/date_time.h"

#include <ctime>
#include <limits>

namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

std::optional<DateTime> fromBrokenDownTime(const std::tm& tm) {
    // tm_year counts from 1900; check before adding so that the sum cannot overflow.
    if (tm.tm_year < kFirstYear - 1900 || tm.tm_year > kLastYear - 1900) return std::nullopt;
    // tm_mon counts from 0: a count of 0 in UTC gives tm_year 70 and tm_mon 0, so 1970-01-01.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

template <typename Breakdown>
std::optional<DateTime> breakDown(std::int64_t secondsSinceEpoch, Breakdown breakdown) {
    // Checked before the cast, so a count beyond a narrower time_t is refused instead of wrapping.
    if (secondsSinceEpoch < std::numeric_limits<std::time_t>::min() ||
        secondsSinceEpoch > std::numeric_limits<std::time_t>::max())
        return std::nullopt;
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    if (breakdown(&t, &tm) == nullptr) return std::nullopt;
    return fromBrokenDownTime(tm);
}

}  // namespace

std::optional<DateTime> utcDateTimeOf(std::int64_t secondsSinceEpoch) {
    return breakDown(secondsSinceEpoch, gmtime_r);
}

std::optional<DateTime> localDateTimeOf(std::int64_t secondsSinceEpoch) {
    return breakDown(secondsSinceEpoch, localtime_r);
}

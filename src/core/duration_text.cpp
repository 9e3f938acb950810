/*
 * Reads and writes the date and span texts of tracking steps. readDateText turns "y-M-d" or
 * "y/M/d" with an optional "H:m" or "H:m:s" into seconds since 1970-01-01 on the plain calendar,
 * with no time zone applied; dateTextToSeconds gives the earliest date for text it cannot read.
 * spanText writes a count of seconds as days, hours, minutes and seconds, and spanTextSeconds
 * reads such a text back; durationText is the span between two step times.
 */
#include "core/duration_text.h"

#include <charconv>
#include <chrono>
#include <optional>

#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

// Years outside 100 to 9999 are unreadable; the earliest also gives dateTextToSeconds its
// fallback.
constexpr int kEarliestYear = 100;
constexpr int kLatestYear = 9999;
constexpr std::int64_t kSecondsPerDay = 86400;

// Reads the decimal digits at `pos`; leaves `pos` after them.
std::optional<int> readNumber(const std::string& text, std::size_t& pos) {
    int value = 0;
    const char* first = text.data() + pos;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // from_chars takes a leading minus for int, so a sign is refused here; a value too large for
    // int is refused too.
    if (error != std::errc{} || end == first || *first == '-' || *first == '+') return {};
    pos += static_cast<std::size_t>(end - first);
    return value;
}

bool skipChar(const std::string& text, std::size_t& pos, char wanted) {
    if (pos >= text.size() || text[pos] != wanted) return false;
    ++pos;
    return true;
}

std::int64_t secondsFromCivil(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * kSecondsPerDay +
           hour * 3600 + minute * 60 + second;
}

}  // namespace

std::optional<std::int64_t> readDateText(const std::string& raw) {
    const std::string text = gbkTrim(raw);
    std::size_t pos = 0;
    const auto year = readNumber(text, pos);
    if (!year || pos >= text.size()) return {};
    const char separator = text[pos];
    // The month and day must use the same separator as the year: "2023-5/1" is refused.
    if (separator != '-' && separator != '/') return {};
    ++pos;
    const auto month = readNumber(text, pos);
    if (!month || !skipChar(text, pos, separator)) return {};
    const auto day = readNumber(text, pos);
    if (!day) return {};
    int hour = 0, minute = 0, second = 0;
    if (pos < text.size()) {
        const std::size_t beforeBlanks = pos;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        // A time must follow at least one blank, and nothing may follow the time: "2023-5-1 8:30"
        // reads with second 0, while "2023-5-1x" is refused.
        if (pos == beforeBlanks) return {};
        const auto h = readNumber(text, pos);
        if (!h || !skipChar(text, pos, ':')) return {};
        const auto m = readNumber(text, pos);
        if (!m) return {};
        hour = *h;
        minute = *m;
        if (skipChar(text, pos, ':')) {
            const auto s = readNumber(text, pos);
            if (!s) return {};
            second = *s;
        }
        if (pos != text.size()) return {};
    }
    // Month and day are checked before they become calendar fields, which
    // hold them in a byte: a day 261 would otherwise read as day 5.
    if (*year < kEarliestYear || *year > kLatestYear || *month < 1 || *month > 12 || *day < 1 ||
        *day > 31 || hour > 23 || minute > 59 || second > 59) {
        return {};
    }
    const std::chrono::year_month_day date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Dates such as 2023-2-30 pass the range test and are refused here.
    if (!date.ok()) return {};
    return secondsFromCivil(*year, *month, *day, hour, minute, second);
}

std::int64_t dateTextToSeconds(const std::string& text) {
    // Unreadable text counts as 100-01-01 00:00:00, so a span measured against a readable time
    // comes out very long.
    static const std::int64_t earliest = secondsFromCivil(kEarliestYear, 1, 1, 0, 0, 0);
    return readDateText(text).value_or(earliest);
}

std::string durationText(const std::string& newestTime, const std::string& oldestTime) {
    return spanText(dateTextToSeconds(newestTime) - dateTextToSeconds(oldestTime));
}

std::string spanText(std::int64_t d) {
    if (d < 0) return {};
    struct Part {
        std::int64_t value;
        const char* unitUtf8;
    };
    // Example: 90061 seconds gives 1天1时1分1秒 here, then 1天1时 after the cut below; 61 gives 1分1秒,
    // and 0 gives the empty text, since zero parts are left out.
    const Part parts[] = {{d / kSecondsPerDay, "天"},
                          {d % kSecondsPerDay / 3600, "时"},
                          {d % 3600 / 60, "分"},
                          {d % 60, "秒"}};
    std::string text;
    for (const Part& part : parts) {
        if (part.value != 0) text += std::to_string(part.value) + gbk(part.unitUtf8);
    }
    // With hours present the text ends at the hours: minutes and seconds go.
    const std::string hourMark = gbk("时");
    const std::size_t hourAt = gbkFind(text, hourMark);
    // gbkFind is 1-based, so the text is cut just after the 时 mark.
    if (hourAt != 0) text.resize(hourAt - 1 + hourMark.size());
    return text;
}

std::int64_t spanTextSeconds(const std::string& text) {
    struct Unit {
        std::string mark;  // GBK
        std::int64_t seconds;
    };
    // Converted once: a sort reads every row's text.
    static const Unit units[] = {
        {gbk("天"), kSecondsPerDay}, {gbk("时"), 3600}, {gbk("分"), 60}, {gbk("秒"), 1}};
    std::int64_t total = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto number = readNumber(text, pos);
        // Any piece without leading digits makes the whole text read as 0.
        if (!number) return 0;
        bool known = false;
        for (const Unit& unit : units) {
            if (text.compare(pos, unit.mark.size(), unit.mark) != 0) continue;
            total += *number * unit.seconds;
            pos += unit.mark.size();
            known = true;
            break;
        }
        // An unknown unit also gives 0; "1天2时" reads as 86400 + 7200 = 93600.
        if (!known) return 0;
    }
    return total;
}

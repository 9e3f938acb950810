// Feeds arbitrary bytes to the readers and writers of times: epoch counts,
// date-time texts, the duration between two step times, the formatter, the
// delivery state of a latest step and the company table. An input with a
// NUL carries the newest and the oldest time of a duration. Beyond not
// crashing:
// - a date-time text that reads as a time holds exactly the numbers of
//   that time, so no field out of range reads as a wrapped one;
// - an epoch count and a formatted time read back as the same time;
// - a duration is well formed, empty from a time to itself, and empty
//   one way round when it is not the other;
// - the formatter writes only real calendar times.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/company_table.h"
#include "core/delivery_state.h"
#include "core/duration_text.h"
#include "fuzz_support.h"
#include "http/epoch_text.h"
#include "text/charset.h"
#include "text/date_time.h"
#include "text/date_time_format.h"
#include "text/gbk_text.h"

namespace {

constexpr std::int64_t kUtcPlus8Seconds = 8 * 3600;
constexpr long long kTooLong = 1'000'000'000'000;

std::int64_t unreadable() { return dateTextToSeconds(""); }

// Returns the runs of decimal digits in the text as numbers (kTooLong for
// a run past twelve digits). GBK trail bytes are never digits.
std::vector<long long> numbersIn(std::string_view text) {
    std::vector<long long> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value >= kTooLong ? kTooLong : value * 10 + (text[i] - '0');
        }
        numbers.push_back(value);
    }
    return numbers;
}

std::int64_t secondsOf(const DateTime& t) {
    using namespace std::chrono;
    const sys_days date{year{t.year} / t.month / t.day};
    return std::int64_t{date.time_since_epoch().count()} * 86400 + t.hour * 3600 + t.minute * 60 +
           t.second;
}

void readDateText(std::string_view text) {
    const std::int64_t seconds = dateTextToSeconds(std::string(text));
    if (seconds == unreadable()) return;
    const std::optional<DateTime> t = utcDateTimeOf(seconds);
    require(t.has_value(), "a read time is a calendar time");
    const long long fields[] = {t->year, t->month, t->day, t->hour, t->minute, t->second};
    const std::vector<long long> numbers = numbersIn(text);
    require(numbers.size() == 3 || numbers.size() == 5 || numbers.size() == 6,
            "a read time has a date and perhaps a time");
    for (std::size_t i = 0; i < 6; ++i) {
        require((i < numbers.size() ? numbers[i] : 0) == fields[i],
                "a read time holds exactly the numbers of its text");
    }
}

void readEpochText(std::string_view text) {
    const std::string rendered = epochToDateTimeText(text, true);
    if (rendered.empty()) return;
    const std::string collapsed = gbkReplaceAll(rendered, "  ", " ");
    if (text.size() == 10) {
        require(dateTextToSeconds(collapsed) == textToInt(text) + kUtcPlus8Seconds,
                "a count of seconds reads back as its time");
    } else if (numbersIn(collapsed).front() >= 100) {
        require(dateTextToSeconds(collapsed) != unreadable(), "a count of milliseconds reads back");
    }
}

bool isUnit(std::string_view text, std::size_t at, const std::string& unit) {
    return text.substr(at, unit.size()) == unit;
}

void measureDuration(const std::string& newest, const std::string& oldest) {
    const std::string duration = durationText(newest, oldest);
    require(durationText(newest, newest).empty(), "no time passes from a time to itself");
    require(duration.empty() || durationText(oldest, newest).empty(),
            "a duration is empty one way round");
    // Numbers each followed by its unit, units in the order 天 时 分 秒, and
    // nothing after 时.
    static const std::string units[] = {gbk("天"), gbk("时"), gbk("分"), gbk("秒")};
    std::size_t at = 0, next = 0;
    bool hours = false;
    while (at < duration.size()) {
        require(!hours, "a duration ends at its hours");
        const std::size_t digits = at;
        while (at < duration.size() && duration[at] >= '0' && duration[at] <= '9') ++at;
        require(at > digits && duration[digits] != '0', "each part is a number above 0");
        while (next < 4 && !isUnit(duration, at, units[next])) ++next;
        require(next < 4, "the parts come in the order of their units");
        hours = next == 1;
        at += units[next++].size();
    }
}

// Reads a DateTime field by field from two bytes each, so that fields out
// of range reach the formatter too.
std::optional<DateTime> rawDateTime(std::string_view bytes) {
    std::int16_t fields[6];
    if (bytes.size() < sizeof fields) return std::nullopt;
    std::memcpy(fields, bytes.data(), sizeof fields);
    return DateTime{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

bool isCalendarTime(const DateTime& t) {
    using namespace std::chrono;
    // Calendar fields hold a byte: check the ranges before they wrap.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) {
        return false;
    }
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    return date.ok() && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

void formatTime(std::string_view bytes) {
    const std::optional<DateTime> t = rawDateTime(bytes);
    if (!t) return;
    for (int style : {0, 1, 2, 3, 7}) {
        for (int parts : {0, 1, 2, 3, 4, 5, 9}) {
            const std::string text = formatDateTime(*t, style, parts, true);
            require(text.empty() != isCalendarTime(*t), "only calendar times are written");
        }
    }
    if (isCalendarTime(*t) && t->year >= 100) {
        const std::string text = gbkReplaceAll(formatDateTime(*t, 1, 0, true), "  ", " ");
        require(dateTextToSeconds(text) == secondsOf(*t), "a written time reads back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzText(data, size);
    const auto [newest, oldest] = splitAtNul(text);
    readDateText(newest);
    readDateText(oldest);
    readEpochText(newest);
    measureDuration(std::string(newest), std::string(oldest));
    formatTime(text);

    const std::string step(newest);
    const DeliveryState state = classifyDeliveryState(step);
    require((state == DeliveryState::NoInformation) == step.empty(),
            "only no text is no information");
    require(companyNameForCode(step).empty() == step.empty(), "only no code names no company");
    return 0;
}

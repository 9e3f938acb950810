/*
 * Turns an epoch timestamp text into date-time text. A text of exactly ten characters is whole
 * seconds, shifted to UTC+8 and formatted by formatDateTime. Any other length is read as a script
 * number of milliseconds and shown in the local zone as year-month-day with an unpadded month and
 * day.
 */
#include "http/epoch_text.h"

#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "text/date_time.h"
#include "text/date_time_format.h"
#include "text/gbk_text.h"

namespace {

constexpr std::size_t kSecondsTextLength = 10;
constexpr std::int64_t kUtcPlus8Seconds = 8 * 3600;
constexpr double kLargestTimeValue = 8.64e15;  // the widest a script date holds, in ms
constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr int kDateStyleDashes = 1;
constexpr int kPartsDateAndTime = 0;

bool isScriptWhiteSpace(std::string_view text, std::size_t at, std::size_t& width) {
    width = 1;
    // The GBK ideographic space is two bytes, so width tells the caller how far to step.
    if (text.substr(at, 2) == "\xA1\xA1") {  // ideographic space
        width = 2;
        return true;
    }
    return std::string_view(" \t\n\v\f\r").find(text[at]) != std::string_view::npos;
}

std::string_view withoutScriptWhiteSpace(std::string_view text) {
    std::size_t width;
    while (!text.empty() && isScriptWhiteSpace(text, 0, width)) text.remove_prefix(width);
    while (!text.empty()) {
        // The last two bytes are checked as a pair first, so a trailing ideographic space is
        // removed whole.
        bool trailingIdeographic = text.size() >= 2 && text.substr(text.size() - 2) == "\xA1\xA1";
        if (trailingIdeographic) {
            text.remove_suffix(2);
        } else if (isScriptWhiteSpace(text, text.size() - 1, width)) {
            text.remove_suffix(1);
        } else {
            break;
        }
    }
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strtod under the "C" locale: the window toolkit sets LC_NUMERIC from the
// user's environment, where the decimal point may be a comma.
double cLocaleStrtod(const std::string& text) {
    // The locale object is made once and kept for the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// Returns the number a script reads from a string (empty and blank texts
// are 0, "0x" starts hexadecimal digits); nullopt for NaN.
std::optional<double> scriptNumberOf(std::string_view text) {
    text = withoutScriptWhiteSpace(text);
    if (text.empty()) return 0.0;
    std::string digits(text);
    // Only "0x" followed by hex digits alone is hexadecimal: "0x1A" gives 26, while "0x" and
    // "-0x10" fall to the decimal path and fail there.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (digits.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos) {
            return std::nullopt;
        }
        return cLocaleStrtod(digits);
    }
    // Decimal form is an optional sign, digits with an optional fraction (".5" and "5." both
    // pass), then an optional exponent that needs a digit ("1e" is NaN) and nothing after.
    std::size_t at = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (text.substr(at) == "Infinity") return std::nullopt;  // no date is that far
    std::size_t integerDigits = 0, fractionDigits = 0;
    while (at < text.size() && isDigit(text[at])) ++at, ++integerDigits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) ++at, ++fractionDigits;
    }
    if (integerDigits + fractionDigits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponentDigits = 0;
        while (at < text.size() && isDigit(text[at])) ++at, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    return cLocaleStrtod(digits);
}

// For values 0 to 99: 7 gives "07".
std::string twoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

std::string secondsText(std::string_view text, bool hour24) {
    // Adding eight hours and formatting as UTC gives UTC+8 time whatever the local zone is:
    // "1700000000" becomes 1700028800.
    std::optional<DateTime> when = utcDateTimeOf(textToInt(text) + kUtcPlus8Seconds);
    if (!when) return {};
    return formatDateTime(*when, kDateStyleDashes, kPartsDateAndTime, hour24);
}

// Renders what a script date set to `text` milliseconds shows in the local
// zone, rearranged as year-month-day time with month and day unpadded.
std::string millisecondsText(std::string_view text) {
    std::optional<double> value = scriptNumberOf(text);
    // 8.64e15 ms is 100,000,000 days either side of the epoch; anything further, or NaN, gives
    // empty text.
    if (!value || std::isnan(*value) || std::fabs(*value) > kLargestTimeValue) return {};
    auto milliseconds = static_cast<std::int64_t>(std::trunc(*value));
    std::int64_t seconds = milliseconds / kMillisecondsPerSecond;
    // The fraction is cut toward zero, then seconds are floored: -1500 ms gives -1 with remainder
    // -500, so -2 seconds, the second that holds it.
    if (milliseconds % kMillisecondsPerSecond < 0) --seconds;
    std::optional<DateTime> when = localDateTimeOf(seconds);
    if (!when) return {};
    return std::to_string(when->year) + "-" + std::to_string(when->month) + "-" +
           std::to_string(when->day) + " " + twoDigits(when->hour) + ":" + twoDigits(when->minute) +
           ":" + twoDigits(when->second);
}

}  // namespace

std::string epochToDateTimeText(std::string_view text, bool hour24) {
    // Length alone decides: "1700000000" is seconds, and "1700000000000" (13 characters) is
    // milliseconds.
    return text.size() == kSecondsTextLength ? secondsText(text, hour24) : millisecondsText(text);
}

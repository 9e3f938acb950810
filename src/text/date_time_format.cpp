/*
 * Writes a DateTime as GBK text from one of four pictures (Chinese units, dashes, slashes or bare
 * digits) and a choice of parts, and finds from the user's time locale whether hours use the
 * 24-hour clock. formatDateTime validates the date, picks the pictures and fills them through
 * applyPicture, which builds UTF-8 and converts to GBK once at the end; systemUses24HourClock
 * reads the locale's time format once and hands it to timeFormatIs24Hour.
 */
#include "text/date_time_format.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "text/charset.h"
#include "text/gbk_text.h"

namespace {

// The five pictures of one style; formatDateTime picks at most one date and one time picture from
// them.
struct StylePictures {
    std::string_view fullDate;
    std::string_view fullTime;
    std::string_view monthDay;
    std::string_view hourMinute;
    std::string_view minuteSecond;
};

// UTF-8 pictures; yyyy, MM, dd, hh, mm and ss are fields, the rest is copied.
constexpr std::array<StylePictures, 4> kStyles = {{
    {"yyyy年MM月dd日 ", "hh时mm分ss秒", "MM月dd日", "hh时mm分", "mm分ss秒"},
    {"yyyy-MM-dd ", "hh:mm:ss", "MM-dd", "hh:mm", "mm:ss"},
    {"yyyy/MM/dd ", "hh/mm/ss", "MM/dd", "hh/mm", "mm/ss"},
    {"yyyyMMdd", "hhmmss", "MMdd", "hhmm", "mmss"},
}};

// Parts 0 to 5: full date and time, full date, month and day, full time, hour and minute, minute
// and second.
constexpr int kPartsCount = 6;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool isCalendarDateTime(const DateTime& t) {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
    // February gains a day in leap years: 2000 and 2024 have 29 days, 1900 has 28.
    int days = kDaysInMonth[t.month - 1] + (t.month == 2 && isLeapYear(t.year) ? 1 : 0);
    return t.day >= 1 && t.day <= days && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

void appendNumber(std::string& out, int value, int width) {
    char digits[16];
    // Zero-padded to `width`: 7 at width 2 gives "07"; a longer value is written whole.
    int n = std::snprintf(digits, sizeof digits, "%0*d", width, value);
    out.append(digits, static_cast<std::size_t>(n));
}

// Returns the GBK text of the picture with its fields filled in from `t`;
// "hh" is the 24-hour hour when `hour24`, else the 12-hour one.
std::string applyPicture(std::string_view picture, const DateTime& t, bool hour24) {
    std::string out;
    // 0 and 12 both show as 12, 13 as 1.
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    for (std::size_t i = 0; i < picture.size();) {
        std::string_view rest = picture.substr(i);
        if (rest.starts_with("yyyy")) {
            appendNumber(out, t.year, 4);
            i += 4;
            continue;
        }
        int value = -1;
        if (rest.starts_with("MM")) value = t.month;
        if (rest.starts_with("dd")) value = t.day;
        if (rest.starts_with("hh")) value = hour24 ? t.hour : hour12;
        if (rest.starts_with("mm")) value = t.minute;
        if (rest.starts_with("ss")) value = t.second;
        if (value >= 0) {
            appendNumber(out, value, 2);
            i += 2;
        } else {
            // Any other byte, each byte of a multibyte UTF-8 character included, is copied as it
            // is; the text becomes GBK only at the end.
            out += picture[i++];
        }
    }
    return utf8ToGbk(out);
}

}  // namespace

DateTime systemLocalNow() {
    // A clock beyond year 9999 falls back to the default DateTime, 1970-01-01 00:00:00.
    return localDateTimeOf(static_cast<std::int64_t>(std::time(nullptr))).value_or(DateTime{});
}

bool systemUses24HourClock() {
    // Computed once per process; without a usable locale from the environment the 24-hour clock is
    // assumed.
    static const bool uses24Hour = [] {
        locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
        if (locale == static_cast<locale_t>(0)) return true;
        bool result = timeFormatIs24Hour(nl_langinfo_l(T_FMT, locale));
        freelocale(locale);
        return result;
    }();
    return uses24Hour;
}

bool timeFormatIs24Hour(const char* timeFormat) {
    for (std::string_view format = timeFormat ? timeFormat : ""; !format.empty();) {
        std::size_t percent = format.find('%');
        if (percent == std::string_view::npos) break;
        format.remove_prefix(percent + 1);
        // Skip glibc flags, a width and the E/O modifiers before the conversion.
        std::size_t conversion = format.find_first_not_of("_-0^#0123456789EO");
        if (conversion == std::string_view::npos) break;
        char c = format[conversion];
        format.remove_prefix(conversion + 1);
        // The first hour conversion decides: "%I:%M:%S %p" gives false at I, "%H:%M:%S" true at H;
        // a format with none counts as 24-hour.
        if (c == 'H' || c == 'k' || c == 'R' || c == 'T') return true;
        if (c == 'I' || c == 'l' || c == 'r') return false;
    }
    return true;
}

std::string formatDateTime(const DateTime& t, int style, int parts, bool hour24) {
    if (!isCalendarDateTime(t)) return {};
    // An unknown style falls back to style 0, and unknown parts fall back to 0, the full date and
    // time.
    const StylePictures& pictures =
        kStyles[static_cast<std::size_t>(style >= 0 && style < 4 ? style : 0)];
    if (parts < 0 || parts >= kPartsCount) parts = 0;

    std::string_view datePicture;
    std::string_view timePicture;
    switch (parts) {
        case 0:
            datePicture = pictures.fullDate;
            timePicture = pictures.fullTime;
            break;
        case 1:
            datePicture = pictures.fullDate;
            break;
        case 2:
            datePicture = pictures.monthDay;
            break;
        case 3:
            timePicture = pictures.fullTime;
            break;
        case 4:
            timePicture = pictures.hourMinute;
            break;
        case 5:
            timePicture = pictures.minuteSecond;
            break;
    }
    std::string dateText = applyPicture(datePicture, t, hour24);
    if (parts == 1) dateText = gbkTrim(dateText);
    return dateText + " " + applyPicture(timePicture, t, hour24);
}

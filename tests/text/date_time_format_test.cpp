/*
 * Checks formatDateTime's pictures per style and parts, 12- and 24-hour clocks, and that
 * impossible dates give "". Also checks timeFormatIs24Hour on strftime formats and the breakdown
 * of epoch seconds in UTC and local time.
 */
#include "text/date_time_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "text/charset.h"

namespace {

// The hour 13 makes the 12-hour form "01" show.
const DateTime kAfternoon{2020, 11, 5, 13, 4, 5};

struct FormatCase {
    int style;
    int parts;
    bool hour24;
    const char* expectedUtf8;
};

TEST(FormatDateTime, PicksPicturesByStyleAndParts) {
    // Judging by these cases, styles 0 to 3 give unit characters, dashes, slashes and compact
    // digits. Parts 1 to 5 give the date, month-day, time, hour-minute and minute-second, keeping
    // the separating space.
    const FormatCase cases[] = {
        {1, 0, true, "2020-11-05  13:04:05"},
        {1, 0, false, "2020-11-05  01:04:05"},
        {0, 0, true, "2020年11月05日  13时04分05秒"},
        {2, 0, true, "2020/11/05  13/04/05"},
        {3, 0, true, "20201105 130405"},
        {3, 0, false, "20201105 010405"},
        {0, 1, true, "2020年11月05日 "},
        {1, 1, true, "2020-11-05 "},
        {1, 2, true, "11-05 "},
        {0, 2, true, "11月05日 "},
        {1, 3, false, " 01:04:05"},
        {1, 4, true, " 13:04"},
        {0, 4, false, " 01时04分"},
        {1, 5, true, " 04:05"},
        {2, 5, true, " 04/05"},
        // Out-of-range selectors act as 0.
        {7, 0, true, "2020年11月05日  13时04分05秒"},
        {-1, 0, true, "2020年11月05日  13时04分05秒"},
        {1, 9, true, "2020-11-05  13:04:05"},
        {1, -2, true, "2020-11-05  13:04:05"},
    };
    for (const FormatCase& c : cases) {
        // The expected text is converted with gbk(), so the formatter is expected to return GBK
        // bytes; ASCII comes out unchanged.
        EXPECT_EQ(formatDateTime(kAfternoon, c.style, c.parts, c.hour24), gbk(c.expectedUtf8))
            << "style " << c.style << " parts " << c.parts << " hour24 " << c.hour24;
    }
}

TEST(FormatDateTime, TwelveHourClockRunsFromOneToTwelve) {
    // Hour 0 shows as 12 on the 12-hour clock and as 00 on the 24-hour one.
    EXPECT_EQ(formatDateTime(DateTime{2024, 1, 5, 0, 0, 1}, 1, 3, false), " 12:00:01");
    EXPECT_EQ(formatDateTime(DateTime{2024, 1, 5, 12, 30, 0}, 1, 3, false), " 12:30:00");
    EXPECT_EQ(formatDateTime(DateTime{2024, 1, 5, 23, 59, 59}, 1, 3, false), " 11:59:59");
    EXPECT_EQ(formatDateTime(DateTime{2024, 1, 5, 0, 0, 1}, 1, 3, true), " 00:00:01");
}

TEST(FormatDateTime, ImpossibleDatesGiveTheEmptyText) {
    // The years 0 and 10000 are rejected while year 1 is accepted; 2021 has no February 29.
    const DateTime impossible[] = {
        {2021, 2, 29, 0, 0, 0}, {2020, 13, 1, 0, 0, 0}, {2020, 0, 1, 0, 0, 0},
        {2020, 4, 31, 0, 0, 0}, {2020, 1, 1, 24, 0, 0}, {2020, 1, 1, 0, 60, 0},
        {2020, 1, 1, 0, 0, -1}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0},
    };
    for (const DateTime& t : impossible) EXPECT_EQ(formatDateTime(t, 1, 0, true), "") << t.year;
    EXPECT_EQ(formatDateTime(DateTime{2020, 2, 29, 0, 0, 0}, 3, 1, true), "20200229 ");
    EXPECT_EQ(formatDateTime(DateTime{1, 1, 1, 0, 0, 0}, 1, 1, true), "0001-01-01 ");
}

TEST(TimeFormatIs24Hour, ReadsTheFirstHourConversion) {
    const std::pair<const char*, bool> cases[] = {
        {"%H:%M:%S", true},  // C
        {"%T", true},
        {"%R", true},
        {"%k:%M", true},
        {"%r", false},  // en_US
        {"%I:%M:%S %p", false},
        {"%l:%M %p", false},
        {"%p %I时%M分%S秒", false},
        {"%OH:%OM", true},  // E/O modifiers
        {"%-I:%M", false},  // glibc flags
        {"%%H %I", false},  // a literal percent is not a conversion
        {"", true},
        {nullptr, true},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(timeFormatIs24Hour(format), expected) << (format ? format : "null");
}

TEST(DateTimeOf, BreaksDownEpochSeconds) {
    // Adding 8 hours to the epoch value gives the UTC+8 wall time: 2020-12-25 03:01:27 UTC becomes
    // 11:01:27.
    std::optional<DateTime> t = utcDateTimeOf(1608865287 + 8 * 3600);
    ASSERT_TRUE(t);
    EXPECT_EQ(formatDateTime(*t, 1, 1, true), "2020-12-25 ");
    EXPECT_EQ(t->hour, 11);
    EXPECT_EQ(t->minute, 1);
    EXPECT_EQ(t->second, 27);
    // This value lies far past year 9999, so it gives no date.
    EXPECT_FALSE(utcDateTimeOf(400'000'000'000LL));
    ASSERT_TRUE(utcDateTimeOf(-1));
    EXPECT_EQ(utcDateTimeOf(-1)->year, 1969);

    // POSIX TZ signs are inverted, so "CST-8" means UTC+8 and epoch 0 reads 08:00. setenv leaves
    // TZ changed for the rest of the process.
    setenv("TZ", "CST-8", 1);
    tzset();
    std::optional<DateTime> local = localDateTimeOf(0);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->year, 1970);
    EXPECT_EQ(local->hour, 8);
}

}  // namespace

#include "core/duration_text.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

struct DurationCase {
    const char* newest;
    const char* oldest;
    const char* expectedUtf8;
};

TEST(DurationText, KeepsNonZeroPartsAndCutsAfterHours) {
    const DurationCase cases[] = {
        {"2020-11-06 14:37:04", "2020-11-05 12:34:00", "1天2时"},     // 1 d 2 h 3 min 4 s
        {"2020-11-05 13:36:05", "2020-11-05 12:34:00", "1时"},        // 1 h 2 min 5 s
        {"2020-11-06 12:36:03", "2020-11-05 12:34:00", "1天2分3秒"},  // 1 d 2 min 3 s
        {"2020-11-05 12:34:59", "2020-11-05 12:34:00", "59秒"},
        {"2020-11-05 12:35:00", "2020-11-05 12:34:00", "1分"},
        {"2020-11-08 12:34:00", "2020-11-05 12:34:00", "3天"},
        {"2021-03-01 00:00:00", "2020-02-28 00:00:00", "367天"},  // across a leap day
        {"2020-11-05 12:34:00", "2020-11-05 12:34:00", ""},
        {"2020-11-05 12:34:00", "2020-11-05 12:34:01", ""},  // negative span
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(durationText(c.newest, c.oldest), gbk(c.expectedUtf8))
            << c.newest << " / " << c.oldest;
    }
}

// A field past its range, also one past 255, makes the newest time
// unreadable, so no duration is shown instead of one from a wrapped field.
TEST(DurationText, FieldOutOfRangeGivesNoDuration) {
    const char* const oldest = "2020-11-01 00:00:00";
    for (const char* newest :
         {"2020-13-05 00:00:00", "2020-267-05 00:00:00", "2020-11-32 00:00:00",
          "2020-11-261 00:00:00", "2020-11-05 24:00:00", "2020-11-05 280:00:00",
          "2020-11-05 00:60:00", "2020-11-05 00:00:316"}) {
        EXPECT_EQ(durationText(newest, oldest), "") << newest;
    }
}

TEST(DurationText, UnreadableTextCountsAsYear100) {
    const std::int64_t year100 = dateTextToSeconds("");
    EXPECT_EQ(dateTextToSeconds("yesterday"), year100);
    EXPECT_EQ(dateTextToSeconds("0100-01-01 00:00:00"), year100);
    EXPECT_LT(year100, dateTextToSeconds("0100-01-01 00:00:01"));
    EXPECT_EQ(durationText("garbage", "2020-11-05 12:34:00"), "");
    // An unreadable oldest time makes the span reach back to year 100.
    const std::string fromYear100 = durationText("2020-11-05 00:00:00", "garbage");
    EXPECT_EQ(fromYear100, gbk("701574天"));
}

TEST(DurationText, AcceptedDateForms) {
    const std::int64_t base = dateTextToSeconds("2020-11-05 12:34:56");
    EXPECT_EQ(dateTextToSeconds("2020/11/05 12:34:56"), base);
    EXPECT_EQ(dateTextToSeconds("2020-11-5 12:34:56"), base);
    EXPECT_EQ(dateTextToSeconds("2020-11-05  12:34:56"), base);  // two blanks
    EXPECT_EQ(dateTextToSeconds("2020-11-05 12:34"), base - 56);
    EXPECT_EQ(dateTextToSeconds("2020-11-05"), base - (12 * 3600 + 34 * 60 + 56));
    EXPECT_EQ(base, 1604579696);  // the same fields read as UTC

    const std::int64_t year100 = dateTextToSeconds("");
    for (const char* bad :
         {"2020-13-05 12:34:56", "2020-02-30 00:00:00", "2020-11-05 24:00:00",
          "2020-11-05 12:60:00", "2020-267-05 12:34:56", "2020-11-261 12:34:56",
          "2020-11-05T12:34:56", "2020-11/05", "2020-11-05 12:34:56x", "12:34:56"}) {
        EXPECT_EQ(dateTextToSeconds(bad), year100) << bad;
    }
}

}  // namespace

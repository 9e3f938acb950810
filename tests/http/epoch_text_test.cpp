// Date-time texts of epoch counts: seconds on a fixed UTC+8 clock whatever
// the machine's zone, milliseconds in the machine's zone.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>

#include "comma_decimal_locale.h"
#include "http/epoch_text.h"

namespace {

// TZ is set per test through useZone and cleared in TearDown, so no zone leaks into later tests.
class EpochText : public ::testing::Test {
  protected:
    void useZone(const char* zone) {
        // tzset makes the C library reread TZ. In POSIX form "UTC-8" is eight hours ahead of UTC
        // and "EST5" is five behind.
        setenv("TZ", zone, 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(EpochText, SecondsAreShownAtUtcPlus8InAnyZone) {
    for (const char* zone : {"UTC0", "EST5", "UTC-8"}) {
        useZone(zone);
        // 1608865287 is 03:01:27 UTC; eight hours on gives 11:01:27 in every zone set.
        EXPECT_EQ(epochToDateTimeText("1608865287", true), "2020-12-25  11:01:27") << zone;
        EXPECT_EQ(epochToDateTimeText("0000000000", true), "1970-01-01  08:00:00") << zone;
    }
}

TEST_F(EpochText, SecondsFollowTheTwelveHourClock) {
    // 1608899400 is 12:30 UTC, so 20:30 at UTC+8, which the twelve-hour clock writes as 08:30.
    EXPECT_EQ(epochToDateTimeText("1608899400", false), "2020-12-25  08:30:00");  // 20:30 at UTC+8
    EXPECT_EQ(epochToDateTimeText("1608899400", true), "2020-12-25  20:30:00");
}

struct MillisecondCase {
    const char* zone;
    const char* text;
    const char* expected;
};

TEST_F(EpochText, MillisecondsAreShownInTheLocalZone) {
    // 1609808580999 is 01:03:00.999 UTC and shows 09:03:00, so the fraction is cut off. -1 shows
    // the second before the epoch. The eleven-digit 16088652870 is still read as milliseconds: 186
    // days and 05:04:12 past the epoch.
    const MillisecondCase cases[] = {
        {"UTC-8", "0", "1970-1-1 08:00:00"},
        {"UTC0", "0", "1970-1-1 00:00:00"},
        {"UTC-8", "1608865287000", "2020-12-25 11:01:27"},
        {"UTC-8", "1609808580999", "2021-1-5 09:03:00"},
        {"UTC0", "-1", "1969-12-31 23:59:59"},
        {"UTC0", " 1.5e3 ", "1970-1-1 00:00:01"},
        {"UTC0", "0x3E8", "1970-1-1 00:00:01"},
        {"UTC0", "", "1970-1-1 00:00:00"},
        {"UTC0", "12abc", ""},
        {"UTC0", "Infinity", ""},
        {"UTC0", "9e15", ""},
        {"UTC0", "16088652870", "1970-7-6 05:04:12"},
    };
    for (const MillisecondCase& c : cases) {
        useZone(c.zone);
        // Script dates keep their 24-hour form on either clock.
        for (const bool hour24 : {true, false})
            EXPECT_EQ(epochToDateTimeText(c.text, hour24), c.expected) << c.zone << " " << c.text;
    }
}

TEST_F(EpochText, MillisecondsReadTheSameUnderACommaDecimalLocale) {
    useZone("UTC-8");
    CommaDecimalLocale comma;
    // The case is skipped, not failed, where that locale cannot be made.
    if (!comma.active()) GTEST_SKIP() << "no de_DE locale source (package locales)";
    EXPECT_EQ(epochToDateTimeText("1.608865287e12", true), "2020-12-25 11:01:27");
}

}  // namespace

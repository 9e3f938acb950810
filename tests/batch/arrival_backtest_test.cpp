// The backtest on a made history whose transit times are known: parcels of
// one company shipped over two months, their times spread evenly over 20 to
// 39 days, so that halfway through its journey no parcel rules out any time
// of the others and the latest day given is the spread's 90%. About nine in
// ten are then signed by it (a few more, as a day counts whole), and the
// likely day is off by a few days of the spread; a company with too few
// parcels is not estimated.
#include "batch/arrival_backtest.h"

#include <gtest/gtest.h>

#include <random>

#include "text/charset.h"

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kStart = 1'700'000'000;

std::vector<TransitSample> history(const char* company, std::size_t parcels, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> transitDays(20.0, 39.0);
    std::uniform_int_distribution<std::int64_t> shippedAt(0, 60 * kDay);
    const char* origins[] = {"杭州", "广州", "义乌"};
    std::vector<TransitSample> made;
    for (std::size_t i = 0; i < parcels; ++i) {
        const std::int64_t shipped = kStart + shippedAt(random);
        const auto transit = static_cast<std::int64_t>(transitDays(random) * kDay);
        made.push_back({gbk(company), gbk(origins[i % 3]), shipped, shipped + transit});
    }
    return made;
}

TEST(ArrivalBacktest, LandsNearNinetyPercentOnAKnownSpread) {
    std::vector<TransitSample> learned = history("中通", 3000, 42);
    const std::vector<TransitSample> few = history("极兔", 20, 7);
    learned.insert(learned.end(), few.begin(), few.end());
    const std::vector<CompanyBacktest> companies = backtestArrivals(ArrivalEstimator(learned));
    ASSERT_EQ(companies.size(), 2u);

    const CompanyBacktest& known = companies[0];
    EXPECT_EQ(gbkToUtf8(known.company), "中通");
    EXPECT_EQ(known.parcels, 3000u);
    EXPECT_EQ(known.estimated, known.parcels);
    EXPECT_EQ(known.late, 0u);
    ASSERT_TRUE(known.shareByLatest());
    EXPECT_NEAR(*known.shareByLatest(), 90.0, 4.0);
    // Half the parcels within a quarter of the spread of its middle.
    ASSERT_TRUE(known.medianDayError);
    EXPECT_GE(*known.medianDayError, 3);
    EXPECT_LE(*known.medianDayError, 6);

    const CompanyBacktest& tooFew = companies[1];
    EXPECT_EQ(tooFew.parcels, 20u);
    EXPECT_EQ(tooFew.estimated, 0u);
    EXPECT_FALSE(tooFew.shareByLatest());
    EXPECT_FALSE(tooFew.medianDayError);
}

TEST(ArrivalBacktest, CalendarDaysOfNegativeTimes) {
    EXPECT_EQ(calendarDay(0), 0);
    EXPECT_EQ(calendarDay(kDay - 1), 0);
    EXPECT_EQ(calendarDay(-1), -1);
    EXPECT_EQ(calendarDay(-kDay), -1);
    EXPECT_EQ(calendarDay(-kDay - 1), -2);
}

}  // namespace

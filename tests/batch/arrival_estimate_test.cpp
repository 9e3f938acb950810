// The arrival estimate as a table: the basis falls back from the origin to
// the company to none, the ranks are taken of the times still possible,
// fewer than five left or a parcel past its basis's 90% is late, and times
// that cannot be read or are too long are not learned from.
#include "batch/arrival_estimate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/duration_text.h"
#include "text/charset.h"

namespace {

// Seconds in a day; every time in these tests is in whole seconds.
constexpr std::int64_t kDay = 86400;
// The moment the estimated parcel ships; a learned parcel of a positive time finishes before it.
constexpr std::int64_t kShipped = 1'700'000'000;

// `count` parcels of `company` from `origin`, each taking `days`.
std::vector<TransitSample> parcels(const char* company, const char* origin, std::size_t count,
                                   double days) {
    // The time is cut to whole seconds, so -1 gives -86400 and 101 * 366 days gives a time of over
    // a hundred years.
    const auto transit = static_cast<std::int64_t>(days * kDay);
    // Each parcel ships at kShipped - 3t and is signed at kShipped - 2t, so its transit is exactly
    // t; a t of 0 or less gives a signing no later than its shipping.
    return std::vector<TransitSample>(
        count, {gbk(company), gbk(origin), kShipped - 3 * transit, kShipped - 2 * transit});
}

// Parcels of `company` from `origin` taking 1, 2, ... `last` days.
std::vector<TransitSample> rising(const char* company, const char* origin, int last) {
    // One parcel each of 1, 2, ... `last` whole days, so the n-th shortest time is n days; for 20
    // parcels the nearest rank of 90% is ceil(0.9 × 20) = 18, that is 18 days.
    std::vector<TransitSample> made;
    for (int day = 1; day <= last; ++day) {
        const std::vector<TransitSample> one = parcels(company, origin, 1, day);
        made.insert(made.end(), one.begin(), one.end());
    }
    return made;
}

std::vector<TransitSample> joined(std::vector<std::vector<TransitSample>> parts) {
    std::vector<TransitSample> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One row of the table: the history learned, the parcel estimated and what the estimate must give.
struct Case {
    const char* name;
    std::vector<TransitSample> learned;
    const char* origin;  // of the parcel estimated
    double elapsedDays;
    ArrivalKind kind;
    // An empty text means the basis is the company as a whole rather than one origin.
    const char* basisOrigin;
    // How many learned parcels the basis holds; checked for every kind, NoBasis included.
    std::size_t basisParcels;
    double likelyDays;  // after shipping; Expected only
    double latestDays;
};

// The days expected are nearest ranks of the times still possible. With 20 rising and nothing
// elapsed, the middle is rank 10 (10 days) and 90% rank 18 (18 days); after 10.5 days, 11 to 20
// remain, giving ranks 5 and 9: 15 and 19.
std::vector<Case> cases() {
    // Thirty 10-day parcels from elsewhere: with 19 rising from 杭州 the company has 49, sorted as 1
    // to 9, then 31 tens, then 11 to 19; rank 25 is 10 days and rank ceil(44.1) = 45 is 15 days.
    const auto farAway = parcels("中通", "广州", 30, 10);
    // After 15.5 days, 16 to 20 remain: rank 3 gives 18 and rank 5 gives 20; after 16.5, four
    // remain, so Late. In the 54-and-6 case the basis's 90% is rank 54, a 1-day time, so two days
    // elapsed is already late.
    return {
        {"the origin's own parcels when there are 20",
         joined({rising("中通", "杭州", 20), farAway}), "杭州", 0, ArrivalKind::Expected, "杭州",
         20, 10, 18},
        {"the company's when its origin has 19", joined({rising("中通", "杭州", 19), farAway}),
         "杭州", 0, ArrivalKind::Expected, "", 49, 10, 15},
        {"the company's for a parcel that names no origin", joined({rising("中通", "杭州", 20)}),
         "", 0, ArrivalKind::Expected, "", 20, 10, 18},
        {"none under 20 of the company", rising("中通", "杭州", 19), "杭州", 0,
         ArrivalKind::NoBasis, "", 19, 0, 0},
        {"another company's parcels do not count",
         joined({rising("中通", "杭州", 19), parcels("圆通", "杭州", 40, 2)}), "杭州", 0,
         ArrivalKind::NoBasis, "", 19, 0, 0},
        {"ranks of the times longer than the time elapsed", rising("中通", "杭州", 20), "杭州",
         10.5, ArrivalKind::Expected, "杭州", 20, 15, 19},
        {"a time equal to the time elapsed is no longer possible", rising("中通", "杭州", 20),
         "杭州", 10, ArrivalKind::Expected, "杭州", 20, 15, 19},
        {"five left still estimate", rising("中通", "杭州", 20), "杭州", 15.5,
         ArrivalKind::Expected, "杭州", 20, 18, 20},
        {"fewer than five left is late", rising("中通", "杭州", 20), "杭州", 16.5,
         ArrivalKind::Late, "杭州", 20, 0, 0},
        {"past the basis's 90% is late though six are left",
         joined({parcels("中通", "杭州", 54, 1), parcels("中通", "杭州", 6, 10)}), "杭州", 2,
         ArrivalKind::Late, "杭州", 60, 0, 0},
        {"unreadable and too long times are not learned",
         joined({rising("中通", "杭州", 19), parcels("中通", "杭州", 5, -1),
                 parcels("中通", "杭州", 5, 0), parcels("中通", "杭州", 5, 101.0 * 366)}),
         "杭州", 0, ArrivalKind::NoBasis, "", 19, 0, 0},
    };
}

// Each case builds its own estimator from its learned parcels and always estimates a parcel of 中通
// shipped at kShipped.
TEST(ArrivalEstimate, TableOfBases) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const ArrivalEstimator estimator(c.learned);
        ParcelJourney journey;
        journey.shipped = kShipped;
        journey.origin = gbk(c.origin);
        const ArrivalEstimate estimate = estimator.estimate(
            gbk("中通"), journey, kShipped + static_cast<std::int64_t>(c.elapsedDays * kDay));
        EXPECT_EQ(estimate.kind, c.kind);
        EXPECT_EQ(estimate.basis.parcels, c.basisParcels);
        // A case without a basis has only its parcel count to check.
        if (c.kind == ArrivalKind::NoBasis) continue;
        EXPECT_EQ(gbkToUtf8(estimate.basis.company), "中通");
        EXPECT_EQ(gbkToUtf8(estimate.basis.origin), c.basisOrigin);
        // A late parcel has a basis but no days to compare.
        if (c.kind != ArrivalKind::Expected) continue;
        EXPECT_EQ(estimate.likely, kShipped + static_cast<std::int64_t>(c.likelyDays * kDay));
        EXPECT_EQ(estimate.latest, kShipped + static_cast<std::int64_t>(c.latestDays * kDay));
    }
}

// The basis's usual time is a duration, not a moment: the 18th of 20 rising times, 18 days,
// regardless of time elapsed.
TEST(ArrivalEstimate, BasisNinetyPercentIsItsNearestRank) {
    const ArrivalEstimator estimator(rising("中通", "杭州", 20));
    ParcelJourney journey;
    journey.shipped = kShipped;
    EXPECT_EQ(estimator.estimate(gbk("中通"), journey, kShipped).basis.usual, 18 * kDay);
}

// No estimate is made for a signed parcel, for a journey with no shipping time (a default
// ParcelJourney), or when no company is named.
TEST(ArrivalEstimate, NothingForSignedUnnamedOrUnreadableParcels) {
    const ArrivalEstimator estimator(rising("中通", "杭州", 30));
    ParcelJourney shipped;
    shipped.shipped = kShipped;
    ParcelJourney signedParcel = shipped;
    signedParcel.isSigned = true;
    const ParcelJourney unreadable;
    EXPECT_EQ(estimator.estimate(gbk("中通"), signedParcel, kShipped).kind, ArrivalKind::None);
    EXPECT_EQ(estimator.estimate(gbk("中通"), unreadable, kShipped).kind, ArrivalKind::None);
    EXPECT_EQ(estimator.estimate("", shipped, kShipped).kind, ArrivalKind::None);
}

TEST(ArrivalEstimate, JourneyReadsEarliestAndSigningSteps) {
    TrackResult steps;
    // Steps are given newest first, so the earliest, the pickup, is the last entry and the signing
    // is the first.
    steps.times = {"2024-03-04 18:20:00", "2024-03-03 09:00:00", "2024-03-02 16:03:09"};
    steps.contexts = {gbk("已签收，签收人：本人"), gbk("【金华转运中心】已发出"),
                      gbk("【浙江省杭州市萧山区】已揽收")};
    // The origin is taken from the city named in the earliest step's place text, 浙江省杭州市萧山区 giving
    // 杭州.
    const ParcelJourney journey = journeyOf(steps);
    EXPECT_EQ(gbkToUtf8(journey.origin), "杭州");
    EXPECT_TRUE(journey.isSigned);
    ASSERT_TRUE(journey.shipped && journey.signedAt);
    // From 2024-03-02 16:03:09 to 2024-03-04 18:20:00 is two days and 2:16:51.
    EXPECT_EQ(*journey.signedAt - *journey.shipped, 2 * kDay + 2 * 3600 + 16 * 60 + 51);

    // Once the earliest time cannot be read as a date, the shipping time is left empty; a result
    // with no steps gives none either.
    steps.times.back() = "昨天";
    EXPECT_FALSE(journeyOf(steps).shipped);
    EXPECT_FALSE(journeyOf(TrackResult{}).shipped);
}

// The text is read to seconds and written back unchanged, including a time before 1970 and a leap
// day.
TEST(ArrivalEstimate, CalendarTextReadsBack) {
    for (const char* text : {"2024-03-04 18:20:05", "1969-12-31 23:59:59", "2000-02-29 00:00:00"})
        EXPECT_EQ(calendarText(readDateText(text).value()), text);
}

}  // namespace

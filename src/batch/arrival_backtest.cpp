/*
 * Scores the arrival estimator against the parcels it learned from, grouped by company. Each
 * learned parcel is estimated again from its own basis with its transit left out, as of half that
 * transit. The result is counted as late or estimated, and for estimated parcels the code records
 * whether signing fell by the latest day and how many days it missed the likely day. finish turns
 * each company's collected day errors into a median, and the companies are ordered by parcel
 * count.
 */
#include "batch/arrival_backtest.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

struct Tally {
    CompanyBacktest figures;
    std::vector<std::int64_t> dayErrors;
};

// Returns the estimate of a learned parcel from the others of its basis.
ArrivalEstimate estimateLeavingOut(const ArrivalEstimator& estimator,
                                   const ArrivalEstimator::Learned& parcel) {
    const TransitSample& sample = parcel.sample;
    const std::vector<std::int64_t>* basis = nullptr;
    std::string origin;
    if (!sample.origin.empty()) {
        const std::vector<std::int64_t>& near = estimator.transits(sample.company, sample.origin);
        // Strictly more than kLeastBasis, unlike estimate's at least, because one time is removed
        // below: the remaining basis still holds at least kLeastBasis times.
        if (near.size() > kLeastBasis) {
            basis = &near;
            origin = sample.origin;
        }
    }
    if (!basis) {
        const std::vector<std::int64_t>& all = estimator.transits(sample.company, {});
        if (all.size() <= kLeastBasis) return {ArrivalKind::NoBasis, 0, 0, {}};
        basis = &all;
    }
    const std::vector<std::int64_t>& times = *basis;
    // One copy of the parcel's own time is left out.
    const std::size_t own = static_cast<std::size_t>(
        std::lower_bound(times.begin(), times.end(), parcel.transit) - times.begin());
    const auto others = [&times, own](std::size_t i) { return times[i < own ? i : i + 1]; };
    // Integer halving: a transit of 7 seconds is estimated as of 3 seconds elapsed.
    const std::int64_t elapsed = parcel.transit / 2;
    return estimateOver(times.size() - 1, others, sample.shipped, elapsed,
                        {sample.company, std::move(origin), 0, 0});
}

CompanyBacktest finish(Tally& tally) {
    CompanyBacktest& figures = tally.figures;
    std::vector<std::int64_t>& errors = tally.dayErrors;
    if (!errors.empty()) {
        const auto at =
            errors.begin() + static_cast<std::ptrdiff_t>(nearestRank(errors.size(), 1, 2) - 1);
        std::nth_element(errors.begin(), at, errors.end());
        figures.medianDayError = *at;
    }
    return std::move(figures);
}

}  // namespace

std::optional<double> CompanyBacktest::shareByLatest() const {
    if (estimated == 0) return std::nullopt;
    return 100.0 * static_cast<double>(byLatest) / static_cast<double>(estimated);
}

std::int64_t calendarDay(std::int64_t seconds) {
    // Floor division, so negative times land on the day before zero: -1 and -86400 give day -1,
    // while -86401 gives -2.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds - 1) / kSecondsPerDay) - 1;
}

std::vector<CompanyBacktest> backtestArrivals(const ArrivalEstimator& estimator) {
    std::map<std::string, Tally> tallies;
    for (const ArrivalEstimator::Learned& parcel : estimator.learned()) {
        Tally& tally = tallies[parcel.sample.company];
        tally.figures.company = parcel.sample.company;
        ++tally.figures.parcels;
        const ArrivalEstimate estimate = estimateLeavingOut(estimator, parcel);
        if (estimate.kind == ArrivalKind::Late) ++tally.figures.late;
        if (estimate.kind != ArrivalKind::Expected) continue;
        ++tally.figures.estimated;
        const std::int64_t signedDay = calendarDay(parcel.sample.signedAt);
        // Compared by calendar day, so a parcel signed any time on the latest day counts as by the
        // latest.
        if (signedDay <= calendarDay(estimate.latest)) ++tally.figures.byLatest;
        tally.dayErrors.push_back(std::abs(signedDay - calendarDay(estimate.likely)));
    }
    std::vector<CompanyBacktest> companies;
    companies.reserve(tallies.size());
    for (auto& [company, tally] : tallies) companies.push_back(finish(tally));
    // The map hands companies over in ascending name order, and the stable sort keeps that order
    // among equal parcel counts.
    std::stable_sort(
        companies.begin(), companies.end(),
        [](const CompanyBacktest& a, const CompanyBacktest& b) { return a.parcels > b.parcels; });
    return companies;
}

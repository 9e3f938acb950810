/*
 * Learns the transit times of signed parcels per company and per company with origin, keeps each
 * group sorted, and estimates an unsigned parcel's arrival from them. The constructor skips
 * samples with no company or no transit. estimate prefers the origin group and falls back to the
 * company's whole group when the origin group has fewer than kLeastBasis times. It then hands the
 * chosen times and the time elapsed since shipping to estimateOver.
 */
#include "batch/arrival_estimate.h"

#include <algorithm>

namespace {

std::string originKey(const std::string& company, const std::string& origin) {
    std::string key = company;
    // The zero byte separates the two parts, so company "ab" with origin "c" and company "a" with
    // origin "bc" get different keys.
    key += '\0';
    key += origin;
    return key;
}

const std::vector<std::int64_t>& found(
    const std::unordered_map<std::string, std::vector<std::int64_t>>& groups,
    const std::string& key) {
    // A missing group yields a reference to one shared empty vector, so callers get a size of 0
    // without a copy or a null check.
    static const std::vector<std::int64_t> none;
    const auto group = groups.find(key);
    return group == groups.end() ? none : group->second;
}

}  // namespace

ArrivalEstimator::ArrivalEstimator(const std::vector<TransitSample>& samples) {
    learned_.reserve(samples.size());
    for (const TransitSample& sample : samples) {
        if (sample.company.empty()) continue;
        const std::optional<std::int64_t> transit = transitOf(sample.shipped, sample.signedAt);
        if (!transit) continue;
        learned_.push_back({sample, *transit});
        byCompany_[sample.company].push_back(*transit);
        if (!sample.origin.empty())
            byOrigin_[originKey(sample.company, sample.origin)].push_back(*transit);
    }
    // Both maps are sorted once here; transits() hands out these sorted groups, and the backtest's
    // lower_bound depends on that order.
    for (auto* groups : {&byCompany_, &byOrigin_})
        for (auto& [key, transits] : *groups) std::sort(transits.begin(), transits.end());
}

const std::vector<std::int64_t>& ArrivalEstimator::transits(const std::string& company,
                                                            const std::string& origin) const {
    return origin.empty() ? found(byCompany_, company)
                          : found(byOrigin_, originKey(company, origin));
}

ArrivalEstimate ArrivalEstimator::estimate(const std::string& company, const ParcelJourney& journey,
                                           std::int64_t now) const {
    if (company.empty() || journey.isSigned || !journey.shipped) return {};
    const std::vector<std::int64_t>* basis = nullptr;
    std::string origin;
    if (!journey.origin.empty()) {
        const std::vector<std::int64_t>& near = transits(company, journey.origin);
        if (near.size() >= kLeastBasis) {
            basis = &near;
            origin = journey.origin;
        }
    }
    if (!basis) {
        const std::vector<std::int64_t>& all = transits(company, {});
        if (all.size() < kLeastBasis)
            return {ArrivalKind::NoBasis, 0, 0, {company, {}, all.size(), 0}};
        basis = &all;
    }
    const std::vector<std::int64_t>& times = *basis;
    return estimateOver(times.size(), [&times](std::size_t i) { return times[i]; },
                        *journey.shipped, now - *journey.shipped,
                        {company, std::move(origin), 0, 0});
}

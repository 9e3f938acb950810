// When an unsigned parcel will likely arrive, learned from the parcels of
// its company that were signed before it. No Qt; texts GBK, times seconds of
// the local calendar.
//
// The basis of an estimate is the signed parcels of the parcel's company
// from the same origin when there are at least kLeastBasis of them, else
// those of the company when there are that many, else none. Of the basis's
// transit times, those longer than the time e the parcel has been on its
// way are the ones it can still match: when at least kLeastLeft remain, the
// likely arrival is its earliest step plus the value at rank ceil(n / 2) of
// those n, the latest plus the one at rank ceil(0.9 n) (nearest rank,
// ascending, as 统计 takes its median and 90%). When fewer remain, or e is
// past the basis's own 90% (rank ceil(0.9 N) of all N), the parcel is late
// for its company.
//
// Each basis is sorted once when the estimator is made; an estimate is a
// binary search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/transit_sample.h"

inline constexpr std::size_t kLeastBasis = 20;
inline constexpr std::size_t kLeastLeft = 5;

enum class ArrivalKind {
    None,      // nothing to estimate: signed, no company or no readable earliest step
    NoBasis,   // too few signed parcels of its company (样本不足)
    Expected,  // likely and latest hold
    Late,      // late for its company (已超常见时效)
};

struct ArrivalBasis {
    std::string company;
    std::string origin;       // empty when the basis is all of the company's parcels
    std::size_t parcels = 0;  // N
    std::int64_t usual = 0;   // its 90%: rank ceil(0.9 N), seconds
};

struct ArrivalEstimate {
    ArrivalKind kind = ArrivalKind::None;
    std::int64_t likely = 0;  // Expected
    std::int64_t latest = 0;  // Expected
    ArrivalBasis basis;       // Expected and Late
};

// The transit times of the signed parcels, one sorted list per company and
// per company and origin.
class ArrivalEstimator {
  public:
    ArrivalEstimator() = default;
    // Learns from `samples`; those without a transit time (transitOf) are
    // left out.
    explicit ArrivalEstimator(const std::vector<TransitSample>& samples);

    // Returns the estimate of a parcel of `company` on `journey`, at `now`.
    ArrivalEstimate estimate(const std::string& company, const ParcelJourney& journey,
                             std::int64_t now) const;

    // The parcels learned from, with their transit times; in no order.
    struct Learned {
        TransitSample sample;
        std::int64_t transit = 0;
    };
    const std::vector<Learned>& learned() const { return learned_; }

    // Returns the sorted transit times of the company's parcels from
    // `origin` (empty: all of the company's); empty when there are none.
    const std::vector<std::int64_t>& transits(const std::string& company,
                                              const std::string& origin) const;

  private:
    std::vector<Learned> learned_;
    std::unordered_map<std::string, std::vector<std::int64_t>> byCompany_;
    // Keyed by company, a NUL and the origin.
    std::unordered_map<std::string, std::vector<std::int64_t>> byOrigin_;
};

// Returns the rank (from 1) of `part` / `whole` of n sorted values:
// ceil(n * part / whole).
constexpr std::size_t nearestRank(std::size_t n, std::size_t part, std::size_t whole) {
    return (n * part + whole - 1) / whole;
}

// Returns the estimate of a parcel shipped at `shipped`, `elapsed` seconds
// on its way, from a basis of `count` transit times in ascending order,
// `at(i)` the one at index i. `basis` names the basis; its parcels and 90%
// are filled here. Needs count >= 1.
template <typename At>
ArrivalEstimate estimateOver(std::size_t count, const At& at, std::int64_t shipped,
                             std::int64_t elapsed, ArrivalBasis basis) {
    basis.parcels = count;
    basis.usual = at(nearestRank(count, 9, 10) - 1);
    // The first time longer than elapsed.
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (at(middle) <= elapsed)
            low = middle + 1;
        else
            high = middle;
    }
    const std::size_t left = count - low;
    ArrivalEstimate estimate;
    estimate.basis = std::move(basis);
    if (left < kLeastLeft || elapsed > estimate.basis.usual) {
        estimate.kind = ArrivalKind::Late;
        return estimate;
    }
    estimate.kind = ArrivalKind::Expected;
    estimate.likely = shipped + at(low + nearestRank(left, 1, 2) - 1);
    estimate.latest = shipped + at(low + nearestRank(left, 9, 10) - 1);
    return estimate;
}

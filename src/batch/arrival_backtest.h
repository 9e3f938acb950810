// How good the arrival estimates are, per company: each signed parcel the
// estimator learned from is estimated as of half its own transit time from
// the others (leave one out), and compared with the day it was signed. No
// Qt; texts GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/arrival_estimate.h"

struct CompanyBacktest {
    std::string company;
    std::size_t parcels = 0;    // signed parcels learned from
    std::size_t estimated = 0;  // of them, given a likely and a latest day
    std::size_t late = 0;       // of them, found late for their company halfway
    std::size_t byLatest = 0;   // of the estimated, signed on or before the latest day
    // Median of the days between the likely day and the day of signing
    // (nearest rank); none when none was estimated.
    std::optional<std::int64_t> medianDayError;

    // Returns the share signed by the latest day in percent; none when none
    // was estimated.
    std::optional<double> shareByLatest() const;
};

// Returns the backtest of every company learned from, most parcels first,
// equal counts by name.
std::vector<CompanyBacktest> backtestArrivals(const ArrivalEstimator& estimator);

// Returns the day of the local calendar a time falls on.
std::int64_t calendarDay(std::int64_t seconds);

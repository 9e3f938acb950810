/*
 * Sums the parcels of each company and of all of them: counts by delivery state and by attention,
 * and the median and 90% of the readable transit times of signed parcels, taken by nearest rank.
 * Along the way it bins signed parcels by whole days in transit and unsigned stalled ones by whole
 * days stalled, for the charts. Companies keep first-seen order until they are sorted by count.
 */
#include "batch/parcel_statistics.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/attention.h"
#include "core/duration_text.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::size_t countedIndex(DeliveryState state) {
    const auto* found = std::find(kCountedStates.begin(), kCountedStates.end(), state);
    return static_cast<std::size_t>(found - kCountedStates.begin());
}

// The parcels of one company and the 运输耗时 of its signed ones.
struct Group {
    CompanyFigures figures;
    std::vector<std::int64_t> transits;
};

// A span of zero or less, or one longer than kLongestTransit, counts as no transit time and is
// kept out of the days and the ranks.
std::optional<std::int64_t> transitSeconds(const std::string& text) {
    const std::int64_t seconds = spanTextSeconds(text);
    if (seconds <= 0 || seconds > kLongestTransit) return std::nullopt;
    return seconds;
}

// Returns the value at rank ceil(n * part / whole) of the values in
// ascending order; reorders them.
std::int64_t valueAtRank(std::vector<std::int64_t>& values, std::size_t part, std::size_t whole) {
    // Needs at least one value. For 5 values the median is rank (5+1)/2 = 3, and the 90% is rank
    // (45+9)/10 = 5.
    const std::size_t rank = (values.size() * part + whole - 1) / whole;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    // nth_element places only the ranked value, without a full sort.
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void count(Group& group, const ParcelRow& row, bool attention,
           std::optional<std::int64_t> transit) {
    CompanyFigures& figures = group.figures;
    ++figures.parcels;
    ++figures.states[countedIndex(row.state)];
    if (attention) ++figures.attention;
    if (transit) group.transits.push_back(*transit);
}

CompanyFigures finish(Group& group) {
    CompanyFigures& figures = group.figures;
    // Counts only signed parcels with a readable transit time, so it may be below the signed
    // count.
    figures.timedSigned = group.transits.size();
    if (!group.transits.empty()) {
        figures.medianTransit = valueAtRank(group.transits, 1, 2);
        figures.transit90 = valueAtRank(group.transits, 9, 10);
    }
    // The group's figures are moved out, so finish each group only once.
    return std::move(figures);
}

void addDay(std::vector<std::size_t>& bins, std::size_t day) {
    // Days past kLastDayBin share the last bin. 302400 s is 3 days and goes in bin 3 when
    // kLastDayBin is at least 3. The bins grow only to the largest day seen.
    day = std::min(day, kLastDayBin);
    if (bins.size() <= day) bins.resize(day + 1);
    ++bins[day];
}

// Most parcels first, equal counts by name; no company last.
bool listedBefore(const CompanyFigures& a, const CompanyFigures& b) {
    if (a.company.empty() != b.company.empty()) return b.company.empty();
    if (a.parcels != b.parcels) return a.parcels > b.parcels;
    return a.company < b.company;
}

}  // namespace

std::size_t CompanyFigures::count(DeliveryState state) const { return states[countedIndex(state)]; }

std::size_t wholeDays(std::int64_t seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(seconds / kSecondsPerDay);
}

ParcelStatistics parcelStatistics(const std::vector<ParcelRow>& rows, std::int64_t now,
                                  std::optional<std::int64_t> threshold) {
    ParcelStatistics statistics;
    statistics.stallThreshold = threshold;
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    Group total;
    for (const ParcelRow& row : rows) {
        // The first row of a company fixes its group's index.
        const auto [entry, added] = groupOf.try_emplace(row.company, groups.size());
        if (added) {
            groups.emplace_back();
            groups.back().figures.company = row.company;
        }
        const StepStanding standing = standingAt(row.latestStep, now, threshold);
        // Attention comes from the latest step's standing or from the parcel being late for its
        // company.
        const bool attention = standing.attention.kind != AttentionKind::None || row.late;
        std::optional<std::int64_t> transit;
        if (row.state == DeliveryState::Signed) {
            transit = transitSeconds(row.transit);
            if (transit) addDay(statistics.transitDays, wholeDays(*transit));
        } else if (standing.stalled) {
            addDay(statistics.stallDays, wholeDays(*standing.stalled));
        }
        count(groups[entry->second], row, attention, transit);
        // Every row counts in the total too, so its median covers all companies.
        count(total, row, attention, transit);
    }
    // The threshold's day is drawn on the chart, so its bin is there.
    if (threshold && !statistics.stallDays.empty()) {
        const std::size_t thresholdDay = std::min(wholeDays(*threshold), kLastDayBin);
        if (statistics.stallDays.size() <= thresholdDay)
            statistics.stallDays.resize(thresholdDay + 1);
    }
    statistics.companies.reserve(groups.size());
    for (Group& group : groups) statistics.companies.push_back(finish(group));
    std::sort(statistics.companies.begin(), statistics.companies.end(), listedBefore);
    statistics.total = finish(total);
    return statistics;
}

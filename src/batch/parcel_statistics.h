// The figures of the 统计 window, worked out from a list's rows: per
// company and in all, the parcels in each state as the status counters
// class them, those that need attention, and how long signed parcels took
// (median and 90%); for the charts, signed parcels by whole days of 运输耗时
// and unsigned ones by whole days of 停滞. No Qt: texts are GBK, times
// seconds of the local calendar as the lists read them.
//
// A duration is one of the parcels' own: the median is the value at rank
// ceil(n / 2) and the 90% the value at rank ceil(0.9 n) of the n durations
// in ascending order (nearest rank, no interpolation), so one signed parcel
// gives both, and equal durations each count once. A 运输耗时 that names no
// span (empty, not in the 天/时/分/秒 form) or a span over kLongestTransit,
// which only a step time that could not be read gives (it reads as the year
// 100), is left out of the durations; the parcel still counts as signed. A
// latest step without a readable time, or one in the future, has no 停滞.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/arrival_backtest.h"
#include "batch/state_counters.h"
#include "core/delivery_state.h"

// One row of a list, as the figures read it.
struct ParcelRow {
    std::string company;     // GBK; empty when no query named one
    std::string latestStep;  // GBK: time, blank, context, as 运单状态 shows it
    std::string transit;     // GBK: 运输耗时 as the list shows it ("2天2时"); may be empty
    // As the status counters class the row (a failed batch row is 待揽收
    // whatever its 运单状态 says).
    DeliveryState state = DeliveryState::NoInformation;
    // Late for its company (预计送达 says 已超常见时效): it needs attention.
    bool late = false;
};

// Spans longer than this come from a time that could not be read.
inline constexpr std::int64_t kLongestTransit = std::int64_t{100} * 366 * 86400;
// The distributions' last bin holds this many whole days and more.
inline constexpr std::size_t kLastDayBin = 30;

struct CompanyFigures {
    std::string company;  // GBK; empty for the parcels no query named a company for
    std::size_t parcels = 0;
    // In the counters' order (kCountedStates): 已签收, 派送中, 运输中, 异常件,
    // 待揽收.
    std::array<std::size_t, kCountedStates.size()> states{};
    std::size_t attention = 0;  // 需关注
    // Seconds of 运输耗时 of the signed parcels; none without a readable one.
    std::optional<std::int64_t> medianTransit;
    std::optional<std::int64_t> transit90;
    std::size_t timedSigned = 0;  // the signed parcels whose 运输耗时 was read

    std::size_t count(DeliveryState state) const;
};

struct ParcelStatistics {
    // Most parcels first, equal counts by name (GBK order); the parcels
    // without a company last.
    std::vector<CompanyFigures> companies;
    CompanyFigures total;  // 合计, every row
    // Element d counts the parcels of d whole days, the last one (at most
    // kLastDayBin) those of that many days and more; as many elements as
    // the longest needs, none without a parcel.
    std::vector<std::size_t> transitDays;  // signed parcels, by 运输耗时
    std::vector<std::size_t> stallDays;    // unsigned parcels, by 停滞
    // 停滞提醒 in seconds; none when 关闭. stallDays reaches its day.
    std::optional<std::int64_t> stallThreshold;
    // 时效预测: how the arrival estimates fared on the signed parcels they
    // learned from, per company (not only the rows shown).
    std::vector<CompanyBacktest> arrivals;
};

// Returns the figures of `rows`, judged at `now` with 停滞提醒 `threshold`
// (seconds; none: 关闭) as the lists judge 停滞 and 需关注.
ParcelStatistics parcelStatistics(const std::vector<ParcelRow>& rows, std::int64_t now,
                                  std::optional<std::int64_t> threshold);

// Returns the whole days of a span of seconds (0 for less than a day).
std::size_t wholeDays(std::int64_t seconds);

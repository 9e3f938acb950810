// What the lists say of an arrival estimate (预计送达): the cell, the basis
// its tooltip and accessible description name, the attention it adds, and
// its times for programs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "batch/arrival_estimate.h"
#include "core/attention.h"

// Returns the cell: "12-16" for the likely day, "12-16～12-18" when the
// latest is another day (local dates), "已超常见时效" when late, "样本不足"
// without a basis; empty with nothing to estimate.
QString arrivalCellText(const ArrivalEstimate& estimate);
// Returns the basis: "中通 · 杭州 · 134 件已签收" (no origin when it is all
// of the company's parcels); empty with nothing to estimate.
QString arrivalBasisText(const ArrivalEstimate& estimate);
// Returns what the detail window's summary line ends with: " / 预计送达："
// and the cell; empty without a day or lateness to tell.
QString arrivalSummarySuffix(const ArrivalEstimate& estimate);
// Whether the cell only says that nothing can be told (样本不足), drawn grey.
bool arrivalMuted(const ArrivalEstimate& estimate);
// Returns what 预计送达 sorts by: the likely time; 0 when late, which sorts
// before every day; -1 with no estimate.
std::int64_t arrivalSortKey(const ArrivalEstimate& estimate);
// Returns the attention a late estimate adds; kind None otherwise.
Attention arrivalAttention(const ArrivalEstimate& estimate);
// Returns the estimate for programs: "likely" and "latest" as ISO 8601 texts
// with the local offset (null unless expected), "basis" as "company",
// "origin" (null for all of the company's) and "parcels" (null without a
// basis), and "late"; nothing (an invalid value) with nothing to estimate.
QVariant arrivalValue(const ArrivalEstimate& estimate);
// Returns a time of the local calendar as the local date-time it is.
QDateTime calendarDateTime(std::int64_t seconds);

// The summary line above a parcel's steps in the detail window.
#pragma once

#include <QString>

#include "core/query_records.h"

// Returns "运单号：<waybill> / 快递公司：<company>": the line under the
// single query's box, and the start of the detail window's.
QString querySummary(const QString& waybill, const QString& company);

// Returns querySummary's line, then " / 备注：…" when the parcel has a
// name, then the pickup code the steps name, if any.
QString detailSummary(const TrackResult& steps, const QString& waybill, const QString& company,
                      const QString& name = {});

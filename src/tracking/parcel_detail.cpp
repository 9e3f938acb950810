/*
 * Builds a parcel's detail from its stored history: the steps are read first, then the summary and
 * the pickup are derived from those steps.
 */
#include "tracking/parcel_detail.h"

#include "core/history_text.h"
#include "tracking/detail_summary.h"

std::optional<ParcelDetail> parcelDetail(const std::string& history, const QString& waybill,
                                         const QString& company, const QString& name) {
    // Only an empty history gives no detail; a non-empty history without steps still gives one.
    if (history.empty()) return std::nullopt;
    ParcelDetail detail;
    detail.steps = readHistorySteps(history);
    detail.summary = detailSummary(detail.steps, waybill, company, name);
    detail.pickup = readParcelPickupInfo(detail.steps);
    return detail;
}

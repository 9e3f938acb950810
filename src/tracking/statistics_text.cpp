/*
 * Builds the statistics window's display strings from raw figures: company names decoded from GBK,
 * state names in the parcel filter's wording, day-bin labels, spans and the stall threshold.
 */
#include "tracking/statistics_text.h"

#include "batch/parcel_statistics.h"
#include "core/duration_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/parcel_filter.h"

QString statisticsTitle(const QString& list, std::size_t parcels) {
    return QStringLiteral("%1 · %2 件").arg(list).arg(parcels);
}

QString companyText(const std::string& company) {
    return company.empty() ? QStringLiteral("未知公司") : fromGbk(company);
}

QString stateText(DeliveryState state) { return filterText(filterOfState(state)); }

QString dayText(std::size_t day) {
    // Every day at or past kLastDayBin falls into the last bin, whose label names the bin's start
    // rather than the day passed in.
    if (day >= kLastDayBin) return QStringLiteral("%1 天及以上").arg(kLastDayBin);
    return QStringLiteral("%1 天").arg(day);
}

QString spanQText(std::optional<std::int64_t> seconds) {
    return seconds ? fromGbk(spanText(*seconds)) : QString();
}

QString stallThresholdText(std::optional<std::int64_t> threshold) {
    if (!threshold) return QStringLiteral("停滞提醒：关闭");
    return QStringLiteral("停滞提醒：%1 天").arg(wholeDays(*threshold));
}

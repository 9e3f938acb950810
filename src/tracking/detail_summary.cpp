/*
 * Builds the detail window's summary line from the number and company. A 备注 is added when a name
 * is given, and a pickup suffix is read from the steps and converted from GBK.
 */
#include "tracking/detail_summary.h"

#include "core/pickup_info.h"
#include "core/pickup_text.h"
#include "tracking/gbk_qstring.h"

QString querySummary(const QString& waybill, const QString& company) {
    return QStringLiteral("运单号：") + waybill + QStringLiteral(" / 快递公司：") + company;
}

QString detailSummary(const TrackResult& steps, const QString& waybill, const QString& company,
                      const QString& name) {
    QString line = querySummary(waybill, company);
    if (!name.isEmpty()) line += QStringLiteral(" / 备注：") + name;
    return line + fromGbk(pickupSummarySuffix(readParcelPickupInfo(steps)));
}

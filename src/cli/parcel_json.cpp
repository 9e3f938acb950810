#include "cli/parcel_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "tracking/gbk_qstring.h"
#include "tracking/list_columns.h"

namespace {

QString cell(const std::vector<std::string>& cells, int column) {
    const auto at = static_cast<std::size_t>(column);
    return at < cells.size() ? QString::fromStdString(cells[at]) : QString();
}

}  // namespace

QJsonObject queryJson(const QString& number, const SingleQueryOutcome& outcome) {
    const TrackResult& result = outcome.result;
    QJsonArray steps;
    for (std::size_t i = 0; i < result.times.size(); ++i)
        steps.append(QJsonObject{{QStringLiteral("time"), fromGbk(result.times[i])},
                                 {QStringLiteral("text"), fromGbk(result.contexts[i])}});
    return {{QStringLiteral("number"), number},
            {QStringLiteral("company"), fromGbk(result.companyName)},
            {QStringLiteral("state"), deliveryStateName(deliveryStateOf(outcome))},
            {QStringLiteral("duration"), transitTimeOf(result)},
            {QStringLiteral("steps"), steps}};
}

QJsonObject batchRowJson(const std::vector<std::string>& cells, DeliveryState state,
                         const QVariant& eta) {
    return {{QStringLiteral("row"), cell(cells, columnIndex(BatchColumn::Serial)).toInt()},
            {QStringLiteral("number"), cell(cells, columnIndex(BatchColumn::Waybill))},
            {QStringLiteral("company"), cell(cells, columnIndex(BatchColumn::Company))},
            {QStringLiteral("latest"), cell(cells, columnIndex(BatchColumn::LatestStep))},
            {QStringLiteral("duration"), cell(cells, columnIndex(BatchColumn::Duration))},
            {QStringLiteral("state"), deliveryStateName(state)},
            {QStringLiteral("eta"), QJsonValue::fromVariant(eta)}};
}

QJsonObject watchRowJson(const std::vector<std::string>& cells, const QVariant& eta) {
    return {{QStringLiteral("row"), cell(cells, columnIndex(WatchColumn::Serial)).toInt()},
            {QStringLiteral("time"), cell(cells, columnIndex(WatchColumn::Time))},
            {QStringLiteral("company"), cell(cells, columnIndex(WatchColumn::Company))},
            {QStringLiteral("number"), cell(cells, columnIndex(WatchColumn::Waybill))},
            {QStringLiteral("latest"), cell(cells, columnIndex(WatchColumn::LatestStep))},
            {QStringLiteral("name"), cell(cells, columnIndex(WatchColumn::Name))},
            {QStringLiteral("pickup"), cell(cells, columnIndex(WatchColumn::Pickup))},
            {QStringLiteral("eta"), QJsonValue::fromVariant(eta)}};
}

QJsonObject toldParcelJson(const ToldParcel& told) {
    const MovedParcel& parcel = told.parcel;
    QJsonObject object{{QStringLiteral("number"), parcel.waybill},
                       {QStringLiteral("company"), parcel.company},
                       {QStringLiteral("name"), parcel.name},
                       {QStringLiteral("latest"), parcel.latestStep}};
    if (!told.attention.isEmpty()) object.insert(QStringLiteral("attention"), told.attention);
    return object;
}

QByteArray jsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

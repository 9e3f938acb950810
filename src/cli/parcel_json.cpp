#include "cli/parcel_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/duration_text.h"
#include "core/history_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/list_columns.h"

namespace {

QString cell(const std::vector<std::string>& cells, int column) {
    const auto at = static_cast<std::size_t>(column);
    return at < cells.size() ? QString::fromStdString(cells[at]) : QString();
}

}  // namespace

QString deliveryStateName(DeliveryState state) {
    switch (state) {
        case DeliveryState::Signed:
            return QStringLiteral("signed");
        case DeliveryState::OutForDelivery:
            return QStringLiteral("out_for_delivery");
        case DeliveryState::Problem:
            return QStringLiteral("problem");
        case DeliveryState::OtherStep:
            return QStringLiteral("in_transit");
        case DeliveryState::NoInformation:
            break;
    }
    return QStringLiteral("no_information");
}

QJsonObject queryJson(const QString& number, const SingleQueryOutcome& outcome) {
    const TrackResult& result = outcome.result;
    QJsonArray steps;
    for (std::size_t i = 0; i < result.times.size(); ++i)
        steps.append(QJsonObject{{QStringLiteral("time"), fromGbk(result.times[i])},
                                 {QStringLiteral("text"), fromGbk(result.contexts[i])}});
    const std::string duration = result.times.empty()
                                     ? std::string()
                                     : durationText(result.times.front(), result.times.back());
    // As a batch row's record is counted.
    const DeliveryState state = classifyDeliveryState(latestStepText(outcome.historyText));
    return {{QStringLiteral("number"), number},
            {QStringLiteral("company"), fromGbk(result.companyName)},
            {QStringLiteral("state"), deliveryStateName(state)},
            {QStringLiteral("duration"), fromGbk(duration)},
            {QStringLiteral("steps"), steps}};
}

QJsonObject batchRowJson(const std::vector<std::string>& cells, const std::string& recordStep) {
    return {{QStringLiteral("row"), cell(cells, columnIndex(BatchColumn::Serial)).toInt()},
            {QStringLiteral("number"), cell(cells, columnIndex(BatchColumn::Waybill))},
            {QStringLiteral("company"), cell(cells, columnIndex(BatchColumn::Company))},
            {QStringLiteral("latest"), cell(cells, columnIndex(BatchColumn::LatestStep))},
            {QStringLiteral("duration"), cell(cells, columnIndex(BatchColumn::Duration))},
            {QStringLiteral("state"), deliveryStateName(classifyDeliveryState(recordStep))}};
}

QJsonObject watchRowJson(const std::vector<std::string>& cells) {
    return {{QStringLiteral("row"), cell(cells, columnIndex(WatchColumn::Serial)).toInt()},
            {QStringLiteral("time"), cell(cells, columnIndex(WatchColumn::Time))},
            {QStringLiteral("company"), cell(cells, columnIndex(WatchColumn::Company))},
            {QStringLiteral("number"), cell(cells, columnIndex(WatchColumn::Waybill))},
            {QStringLiteral("latest"), cell(cells, columnIndex(WatchColumn::LatestStep))},
            {QStringLiteral("name"), cell(cells, columnIndex(WatchColumn::Name))},
            {QStringLiteral("pickup"), cell(cells, columnIndex(WatchColumn::Pickup))}};
}

QJsonObject movedParcelJson(const MovedParcel& parcel) {
    return {{QStringLiteral("number"), parcel.waybill},
            {QStringLiteral("company"), parcel.company},
            {QStringLiteral("name"), parcel.name},
            {QStringLiteral("latest"), parcel.latestStep}};
}

QByteArray jsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

/*
 * Builds the JSON objects the commands print for parcels. parcelJson lays out the fields every
 * parcel shares from a ParcelFacts. Each other builder gathers facts from its own source (a query
 * outcome, a batch list row and its record, a watch list row, a parcel a pass told of or failed
 * on), runs them through parcelFacts, and then adds the fields of that place. GBK texts pass
 * through fromGbk on the way. jsonLine writes any of these objects as one line.
 */
#include "cli/parcel_json.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>

#include "tracking/failure_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/list_columns.h"
#include "tracking/watch_list_model.h"

namespace {

// A text that may be unknown: null when empty.
QJsonValue textOrNull(const QString& text) {
    // Keeps "" out of the optional fields: an unknown failure, attention or pickup detail reads as
    // null.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString cell(const QAbstractItemModel& list, int row, int column) {
    // Reads the display text of the cell; an index outside the model gives an empty string.
    return list.index(row, column).data().toString();
}

QJsonValue rowArrivalJson(const QModelIndex& first) {
    // The arrival estimate is read from the row's first column under ListRole::Arrival.
    return arrivalJson(first.data(static_cast<int>(ListRole::Arrival)));
}

}  // namespace

// An invalid QVariant, when there is nothing to estimate, becomes JSON null.
QJsonValue arrivalJson(const QVariant& arrival) { return QJsonValue::fromVariant(arrival); }

QJsonObject parcelJson(const ParcelFacts& facts) {
    QJsonArray steps;
    // Steps keep the order of facts.steps. A step without a parsed instant gets a null time but
    // keeps its shown time_text.
    for (const StepFacts& step : facts.steps)
        steps.append(QJsonObject{{QStringLiteral("time"), textOrNull(step.instant)},
                                 {QStringLiteral("time_text"), step.time},
                                 {QStringLiteral("text"), step.text}});
    return {{QStringLiteral("number"), facts.number},
            {QStringLiteral("company"), facts.company},
            {QStringLiteral("state"), facts.state},
            {QStringLiteral("failure"), textOrNull(facts.failure)},
            {QStringLiteral("latest"), facts.latest},
            {QStringLiteral("duration"), facts.duration},
            {QStringLiteral("stalled_seconds"),
             facts.stalledSeconds ? QJsonValue(*facts.stalledSeconds) : QJsonValue()},
            {QStringLiteral("stalled"), facts.stalled},
            {QStringLiteral("attention"), textOrNull(facts.attention)},
            {QStringLiteral("pickup_code"), textOrNull(facts.pickupCode)},
            {QStringLiteral("pickup_place"), textOrNull(facts.pickupPlace)},
            {QStringLiteral("courier_phone"), textOrNull(facts.courierPhone)},
            {QStringLiteral("steps"), steps}};
}

QJsonObject queryJson(const QString& number, const SingleQueryOutcome& outcome,
                      const AttentionMoment& moment) {
    return parcelJson(parcelFacts(number, fromGbk(outcome.result.companyName), outcome.historyText,
                                  moment, failureReason(outcome.failure)));
}

QJsonObject batchRowJson(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                         int row) {
    // A row past the end of records gets an empty history rather than an out-of-range read.
    const auto at = static_cast<std::size_t>(row);
    const std::string history = at < records.size() ? records[at].historyText : std::string();
    const QModelIndex first = list.index(row, 0);
    // The list judged attention and 停滞 when it was last given its moment;
    // its verdict is the one its columns show.
    ParcelFacts facts = parcelFacts(cell(list, row, columnIndex(BatchColumn::Waybill)),
                                    cell(list, row, columnIndex(BatchColumn::Company)), history, {},
                                    first.data(static_cast<int>(ListRole::Failure)).toString());
    const QModelIndex stall = list.index(row, columnIndex(BatchColumn::Stall));
    // A negative sort key means no stall time is known, and stalled_seconds becomes null.
    const qint64 stalled = stall.data(static_cast<int>(ListRole::SortKey)).toLongLong();
    facts.stalledSeconds = stalled >= 0 ? std::optional<qint64>(stalled) : std::nullopt;
    facts.stalled = stall.data().toString();
    facts.attention = first.data(static_cast<int>(ListRole::Attention)).toString();
    QJsonObject object = parcelJson(facts);
    // Rows are printed from 1: list row 0 appears as "row": 1.
    object.insert(QStringLiteral("row"), row + 1);
    object.insert(QStringLiteral("eta"), rowArrivalJson(first));
    return object;
}

QJsonObject watchRowJson(const WatchListModel& list, int row, const std::string& history) {
    const WatchListRow& parcel = list.rowAt(row);
    // Waybill and company are stored as GBK, while the name is read as UTF-8 through
    // fromStdString.
    QJsonObject object = parcelJson(parcelFacts(fromGbk(parcel.waybill), fromGbk(parcel.company),
                                                history, list.attentionMoment()));
    object.insert(QStringLiteral("row"), row + 1);
    object.insert(QStringLiteral("name"), textOrNull(QString::fromStdString(parcel.name)));
    // watched_since is the stored add time as an instant, or null if none is parsed.
    // watched_since_text keeps the stored text as shown.
    object.insert(QStringLiteral("watched_since"), textOrNull(stepInstant(parcel.time)));
    object.insert(QStringLiteral("watched_since_text"), fromGbk(parcel.time));
    object.insert(QStringLiteral("eta"), rowArrivalJson(list.index(row, 0)));
    return object;
}

QJsonObject toldParcelJson(const ToldParcel& told, const std::string& history,
                           const AttentionMoment& moment) {
    const MovedParcel& parcel = told.parcel;
    QJsonObject object = parcelJson(parcelFacts(parcel.waybill, parcel.company, history, moment));
    object.insert(QStringLiteral("name"), textOrNull(parcel.name));
    // A non-empty attention makes the news "attention" with that text as the notice; otherwise the
    // news is "moved" and the notice is the parcel's latest step.
    object.insert(QStringLiteral("news"),
                  told.attention.isEmpty() ? QStringLiteral("moved") : QStringLiteral("attention"));
    object.insert(QStringLiteral("notice"),
                  told.attention.isEmpty() ? parcel.latestStep : told.attention);
    return object;
}

QJsonObject failedParcelJson(const WatchListModel& list, int row, const std::string& history,
                             const QString& reason) {
    const WatchListRow& parcel = list.rowAt(row);
    QJsonObject object = parcelJson(parcelFacts(fromGbk(parcel.waybill), fromGbk(parcel.company),
                                                history, list.attentionMoment(), reason));
    object.insert(QStringLiteral("name"), textOrNull(QString::fromStdString(parcel.name)));
    object.insert(QStringLiteral("news"), QStringLiteral("failed"));
    // The notice is built from reason by failedQueryText, while the facts keep the row's stored
    // history.
    object.insert(QStringLiteral("notice"), failedQueryText(reason));
    return object;
}

QByteArray jsonLine(const QJsonObject& object) {
    // The compact form holds no newlines, so the added LF ends exactly one record, as JSON Lines
    // needs.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

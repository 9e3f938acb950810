// The JSON the commands print for programs (query --json, batch's JSON
// Lines, watch list --json, watch pass --json), made with Qt's QJsonObject
// from one writer, so a parcel has the same fields wherever it appears:
//
//   number, company, state, failure, latest, duration, stalled_seconds,
//   stalled, attention, pickup_code, pickup_place, courier_phone, steps
//   (newest first, each time as ISO 8601, time_text as shown, text)
//
// and then the fields of the place it comes from (row; name,
// watched_since, watched_since_text; news, notice). Texts are UTF-8; what
// is not known is null. The manual page documents each field.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

#include "tracking/parcel_facts.h"
#include "tracking/parcel_notices.h"
#include "tracking/parcel_state.h"

class QAbstractItemModel;
class WatchListModel;

// Returns the eta of a row from its arrival estimate as the lists give it
// (ListRole::Arrival): likely and latest, basis, late; null when there is
// nothing to estimate.
QJsonValue arrivalJson(const QVariant& arrival);

// Returns the object of a parcel's facts.
QJsonObject parcelJson(const ParcelFacts& facts);

// Returns the query's object: the parcel's fields, judged at `moment`.
QJsonObject queryJson(const QString& number, const SingleQueryOutcome& outcome,
                      const AttentionMoment& moment);

// Returns the object of row `row` (from 0) of the batch list `list` (or a
// view of it) whose records (BatchController::records) are `records`: the
// parcel's fields and row, with attention and 停滞 as the list judges them.
QJsonObject batchRowJson(const QAbstractItemModel& list, const std::vector<BatchRow>& records,
                         int row);

// Returns the object of row `row` (from 0) of the watch list `list`, whose
// stored steps are `history` (GBK): the parcel's fields, row, name and when
// it was added (watched_since, watched_since_text).
QJsonObject watchRowJson(const WatchListModel& list, int row, const std::string& history);

// Returns the object of a parcel a pass told of, whose stored steps are
// `history` (GBK): the parcel's fields, its name, news (moved or
// attention) and notice (what its notice says).
QJsonObject toldParcelJson(const ToldParcel& parcel, const std::string& history,
                           const AttentionMoment& moment);

// Returns the object of the watch list's row `row` (from 0) whose service a
// pass could not ask (`reason`): its stored steps `history` (GBK) are
// those it keeps; news is failed.
QJsonObject failedParcelJson(const WatchListModel& list, int row, const std::string& history,
                             const QString& reason);

// Returns the object on one line, ended by LF.
QByteArray jsonLine(const QJsonObject& object);

// The JSON the commands print for programs (--json, JSON Lines), made with
// Qt's QJsonObject: names as the help gives them, texts in UTF-8.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

#include "tracking/parcel_notices.h"
#include "tracking/parcel_state.h"

// Returns the query's object: number, company, state, duration (运输耗时)
// and steps (newest first, each time and text).
QJsonObject queryJson(const QString& number, const SingleQueryOutcome& outcome);

// Returns a batch list row's object from its cells as the list shows them
// (序号 to 运输耗时, UTF-8), the state of its record and its arrival
// estimate (ListRole::Arrival): row, number, company, latest, duration,
// state, eta.
QJsonObject batchRowJson(const std::vector<std::string>& cells, DeliveryState state,
                         const QVariant& eta);

// Returns a watch list row's object from its cells as the list shows them
// (序号 to 取件信息, UTF-8) and its arrival estimate: row, time, company,
// number, latest, name, pickup, eta.
QJsonObject watchRowJson(const std::vector<std::string>& cells, const QVariant& eta);

// Returns the object of a parcel a pass told of: number, company, name,
// latest, and attention (what its notice says) when it needs attention.
QJsonObject toldParcelJson(const ToldParcel& parcel);

// Returns the object on one line, ended by LF.
QByteArray jsonLine(const QJsonObject& object);

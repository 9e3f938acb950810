// The JSON the commands print for programs (--json, JSON Lines), made with
// Qt's QJsonObject: names as the help gives them, texts in UTF-8.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

#include "core/delivery_state.h"
#include "core/query_runs.h"
#include "tracking/watch_controller.h"

// Returns the name of a delivery state as the status counters class it:
// signed, out_for_delivery, problem, in_transit (any other step) or
// no_information.
QString deliveryStateName(DeliveryState state);

// Returns the query's object: number, company, state, duration (运输耗时)
// and steps (newest first, each time and text).
QJsonObject queryJson(const QString& number, const SingleQueryOutcome& outcome);

// Returns a batch list row's object from its cells as the list shows them
// (序号 to 运输耗时, UTF-8) and the latest step of its record (GBK; empty
// without one): row, number, company, latest, duration, state.
QJsonObject batchRowJson(const std::vector<std::string>& cells, const std::string& recordStep);

// Returns a watch list row's object from its cells as the list shows them
// (序号 to 取件信息, UTF-8): row, time, company, number, latest, name, pickup.
QJsonObject watchRowJson(const std::vector<std::string>& cells);

// Returns a moved parcel's object: number, company, name, latest.
QJsonObject movedParcelJson(const MovedParcel& parcel);

// Returns the object on one line, ended by LF.
QByteArray jsonLine(const QJsonObject& object);

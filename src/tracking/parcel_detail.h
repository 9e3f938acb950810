// What the detail window shows of one parcel: its steps, the summary line
// above them and what they say of its pickup. Built here once, for a batch
// row and a watched parcel alike.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "core/pickup_info.h"
#include "core/query_records.h"

struct ParcelDetail {
    TrackResult steps;  // newest first; texts GBK
    QString summary;
    PickupInfo pickup;  // read from the steps while newest first
};

// Returns the detail of a stored history text (GBK); nothing when it holds
// no history. `name` is the parcel's 备注; empty when it has none.
std::optional<ParcelDetail> parcelDetail(const std::string& history, const QString& waybill,
                                         const QString& company, const QString& name = {});

// What a parcel's record comes to, read one way for every front end: its
// delivery state as the status bar counts it and that state's name for
// programs.
#pragma once

#include <QString>

#include "core/delivery_state.h"
#include "core/query_records.h"
#include "core/query_runs.h"

// Returns the state of a batch row's or tracking pass row's record: that
// of its latest step; NoInformation without one.
DeliveryState deliveryStateOf(const BatchRow& record);

// Returns the state's name: signed, out_for_delivery, problem, in_transit
// (any other step) or no_information.
QString deliveryStateName(DeliveryState state);

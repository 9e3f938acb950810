// What a parcel's record comes to, read one way for every front end: its
// delivery state as the status bar counts it, that state's name for
// programs, and a query's 运输耗时.
#pragma once

#include <QString>

#include "core/delivery_state.h"
#include "core/query_records.h"
#include "core/query_runs.h"

// Returns the state of a batch row's or tracking pass row's record: that
// of its latest step; NoInformation without one.
DeliveryState deliveryStateOf(const BatchRow& record);
// Returns the state of a single query's outcome, read as a batch row's.
DeliveryState deliveryStateOf(const SingleQueryOutcome& outcome);

// Returns the state's name: signed, out_for_delivery, problem, in_transit
// (any other step) or no_information.
QString deliveryStateName(DeliveryState state);

// Returns the 运输耗时 of a query's steps (newest first): from the oldest
// to the newest; empty without steps.
QString transitTimeOf(const TrackResult& steps);

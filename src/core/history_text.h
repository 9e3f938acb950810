// The text form of a history: {"r":[{"time":..,"context":..},...]}, compact,
// newest step first, "{}" without steps. Stored in the watch list and in
// batch rows; read back by the paths "r[n].time" and "r[n].context".
#pragma once

#include <string>

#include "core/query_records.h"

// Returns the history text of `result`'s steps.
std::string buildHistoryText(const TrackResult& result);

// Returns the newest step's time, one blank and its context; a single blank
// when the history has no steps or does not parse.
std::string latestStepText(const std::string& history);

// Returns the steps of a history text, one per member of "r", read by the
// paths "r[n].time" and "r[n].context"; none when the text does not parse.
// The company name stays empty.
TrackResult readHistorySteps(const std::string& history);

// Returns the 运输耗时 of a history text: the span from its oldest to its
// newest step, in the form of durationText; empty with fewer than two steps
// or when either time cannot be read (no year-100 stand-in).
std::string historyTransitText(const std::string& history);

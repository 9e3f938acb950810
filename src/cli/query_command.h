// morvane-track query: one query as the single-query page makes it, printed
// as the page shows it, or as one JSON object.
#pragma once

#include "cli/command_environment.h"
#include "cli/invocation.h"

// Returns the exit status: 0 when the service gave steps, 1 when it gave
// none or failed (its message on standard error), 130 when stopped.
int runQueryCommand(const Invocation& invocation, const CommandEnvironment& environment);

// Returns what the window's 查询失败 box says of a failed query: its title,
// then the service's message (GBK) when it gave one.
QString queryFailureText(const std::string& message);

// Runs one query of `number` with `query` (its channel chosen) until it is
// over; false when a stop signal came first.
bool runOneQuery(SingleQueryController& query, const QString& number,
                 const CommandEnvironment& environment);

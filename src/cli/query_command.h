// morvane-track query: one query as the single-query page makes it, printed
// as the page shows it, or as one JSON object.
#pragma once

#include "cli/command_environment.h"
#include "cli/invocation.h"

// Returns the exit status: 0 when the service gave steps, 1 when it
// answered without any (the window's words on standard error), 3 when it
// could not be asked (why on standard error), 130 when stopped.
int runQueryCommand(const Invocation& invocation, const CommandEnvironment& environment);

// Returns what is told of a query that gave no steps: 查询失败 and why
// when the service could not be asked; else the window's words, 查询失败
// with the service's message (GBK) when it refused the number, 无物流信息
// when it answered without steps.
QString queryFailureText(const SingleQueryOutcome& outcome);

// Runs one query of `number` with `query` (its channel chosen) until it is
// over; false when a stop signal came first.
bool runOneQuery(SingleQueryController& query, const QString& number,
                 const CommandEnvironment& environment);

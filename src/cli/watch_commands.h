// morvane-track watch list|add|remove|pass|name: the watch list of the
// window's follow.db (or --database), through the watch controller the
// window's page shows, with the window's words for what came of each.
#pragma once

#include "cli/command_environment.h"
#include "cli/invocation.h"

// Returns the exit status: 0 done, 1 when the list cannot be used or the
// change or pass could not be kept (the window's message on standard
// error), 3 when a pass or an added number could not ask the service for
// some parcels (their stored steps stay), 130 when stopped.
int runWatchCommand(const Invocation& invocation, const CommandEnvironment& environment);

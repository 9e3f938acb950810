// morvane-track batch: files imported as the batch list imports them, every
// row queried as its batch run queries it, and the list written out.
#pragma once

#include "cli/command_environment.h"
#include "cli/invocation.h"

// Returns the exit status: 0 when every row was answered, 1 when no file
// gave a number, a named file could not be read or the output could not be
// written, 3 when some rows could not be asked (the output is written
// whole), 130 when stopped (the rows done are written).
int runBatchCommand(const Invocation& invocation, const CommandEnvironment& environment);

// morvane-track batch: files imported as the batch list imports them, every
// row queried as its batch run queries it, and the list written out: to a
// file checked before the first request and written whole at the end, or
// to standard output row by row.
#pragma once

#include "cli/command_environment.h"
#include "cli/invocation.h"

// Returns the exit status: 0 when every row was answered, 1 when no file
// gave a number, a named file could not be read or the output could not be
// written, 3 when some rows could not be asked (the output is written
// whole), kUsageExit when the output file was refused before the run,
// kStoppedExit when a signal stopped it (the rows done are written; a file
// that exists is left as it is when no row was done), kOutputClosedExit
// when standard output's reader went away.
int runBatchCommand(const Invocation& invocation, const CommandEnvironment& environment);

// Runs what the command line asked for.
#pragma once

#include "cli/command_environment.h"
#include "cli/invocation.h"

// Prints a help, the version or a usage error, or runs the command;
// returns the exit status.
int runInvocation(const Invocation& invocation, const CommandEnvironment& environment);

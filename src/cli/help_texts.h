// The help of morvane-track and of each of its commands, as --help prints
// it.
#pragma once

#include <QString>

#include "cli/invocation.h"

// Returns the program's help: what it does and its commands.
QString programHelp();
// Returns the help of the watch commands as a group.
QString watchHelp();
// Returns the help of one command.
QString commandHelp(Command command);

// Returns the usage line of the program or a command ("morvane-track
// batch", "morvane-track watch add"), as usage errors name it.
QString commandName(Command command);

#include "cli/run_command.h"

#include "cli/batch_command.h"
#include "cli/console.h"
#include "cli/query_command.h"
#include "cli/watch_commands.h"

int runInvocation(const Invocation& invocation, const CommandEnvironment& environment) {
    switch (invocation.action) {
        case Invocation::Action::ShowHelp:
        case Invocation::Action::ShowVersion:
            return printOut(invocation.text) ? 0 : 1;
        case Invocation::Action::UsageError:
            printError(invocation.text);
            return kUsageExit;
        case Invocation::Action::Run:
            break;
    }
    switch (invocation.command) {
        case Command::Query:
            return runQueryCommand(invocation, environment);
        case Command::Batch:
            return runBatchCommand(invocation, environment);
        case Command::WatchList:
        case Command::WatchAdd:
        case Command::WatchRemove:
        case Command::WatchPass:
        case Command::WatchName:
            return runWatchCommand(invocation, environment);
    }
    return 1;
}

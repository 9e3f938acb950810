/*
 * Dispatches a parsed command line. Help, version and usage errors are answered here, and a run
 * goes to the query, batch or watch command. Its status is then mapped for stop signals and for an
 * output pipe whose reader went away.
 */
#include "cli/run_command.h"

#include "cli/batch_command.h"
#include "cli/console.h"
#include "cli/query_command.h"
#include "cli/reader_gone_watch.h"
#include "cli/watch_commands.h"

namespace {

int runCommand(const Invocation& invocation, const CommandEnvironment& environment) {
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
    // Reached only for a command value outside the listed cases.
    return 1;
}

}  // namespace

int runInvocation(const Invocation& invocation, const CommandEnvironment& given) {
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
    CommandEnvironment environment = given;
    environment.quiet = invocation.quiet;
    // Quiet turns progress off even where the caller would show it.
    environment.progressShown = given.progressShown && !invocation.quiet;
    const int status = runCommand(invocation, environment);
    // Only a stop that the signals really asked for becomes the signal's own status; a
    // kStoppedExit without one passes through unchanged.
    if (status == kStoppedExit && stopAsked(environment)) return stoppedExitStatus(environment);
    // What it printed found no reader (`watch list | head -1`): the status
    // a process SIGPIPE ended has, as batch gives it.
    if (status == 1 && standardOutputReaderGone()) return kOutputClosedExit;
    return status;
}

/*
 * Helpers shared by every command: building the controllers' options, reading the stop signals,
 * running the Qt event loop until a condition holds, and printing notes.
 */
#include "cli/command_environment.h"

#include <QCoreApplication>

#include "cli/console.h"
#include "cli/stop_signals.h"

TrackingOptions trackingOptions(const CommandEnvironment& environment) {
    TrackingOptions options;
    options.hosts = environment.hosts;
    options.rowPause = environment.rowPause;
    options.settingsFile = environment.settingsFile;
    options.timedPasses = false;
    options.everyPassTells = true;
    return options;
}

bool stopAsked(const CommandEnvironment& environment) {
    return environment.stopSignals && environment.stopSignals->received();
}

// With no stop signals, or no signal number above zero, it falls back to kStoppedExit; Ctrl+C's
// signal 2 gives 128 + 2 = 130.
int stoppedExitStatus(const CommandEnvironment& environment) {
    const int signal = environment.stopSignals ? environment.stopSignals->signalNumber() : 0;
    return signal > 0 ? 128 + signal : kStoppedExit;
}

void printNote(const CommandEnvironment& environment, const QString& text) {
    if (!environment.quiet) printError(text + u'\n');
}

// Checks `done` again after the loop, so a stop that arrives in the same pass as completion still
// returns true.
bool awaitEvents(const CommandEnvironment& environment, const std::function<bool()>& done) {
    while (!done() && !stopAsked(environment))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Only channel 1 needs the start page; any other channel is ready at once.
bool prepareChannel(SingleQueryController& query, const CommandEnvironment& environment) {
    if (query.channel() != 1) return true;
    query.fetchStartPage();
    return awaitEvents(environment, [&query] { return query.startPageFetched(); });
}

#include "cli/command_environment.h"

#include <QCoreApplication>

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

bool awaitEvents(const CommandEnvironment& environment, const std::function<bool()>& done) {
    while (!done() && !stopAsked(environment))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

bool prepareChannel(SingleQueryController& query, const CommandEnvironment& environment) {
    if (query.channel() != 1) return true;
    query.fetchStartPage();
    return awaitEvents(environment, [&query] { return query.startPageFetched(); });
}

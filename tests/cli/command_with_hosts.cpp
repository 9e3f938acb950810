// morvane-track as main runs it, but asking the services at the ports
// given (the fake services or a relay in front of them, with their CA) and
// with the pause given: what the command-line benchmark and the tests of
// the command as a process start.
//
// usage: command_with_hosts <secure-port> <plain-port> <ca-file> <pause-ms>
//                           <morvane-track arguments>...
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>

#include "cli/command_environment.h"
#include "cli/run_command.h"
#include "cli/stop_signals.h"

int main(int argc, char* argv[]) {
    if (argc < 6) return kUsageExit;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(5);
    arguments.prepend(QStringLiteral("morvane-track"));
    const Invocation invocation = parseInvocation(arguments);
    StopSignals stopSignals;
    CommandEnvironment environment;
    const ServiceEndpoint secure{"https", "127.0.0.1", std::atoi(argv[1]), argv[3]};
    environment.hosts.trackingSite = secure;
    environment.hosts.trackingApi = {"http", "127.0.0.1", std::atoi(argv[2]), {}};
    environment.hosts.searchSite = secure;
    environment.hosts.expressApi = secure;
    environment.rowPause = std::chrono::milliseconds(std::atoi(argv[4]));
    environment.progressShown = ::isatty(STDERR_FILENO) == 1;
    environment.stopSignals = &stopSignals;
    return runInvocation(invocation, environment);
}

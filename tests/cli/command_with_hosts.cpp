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
#include <optional>

#include "cli/command_environment.h"
#include "cli/run_command.h"
#include "cli/stop_signals.h"
#include "tracking/transport_warm_up.h"

int main(int argc, char* argv[]) {
    if (argc < 6) return kUsageExit;
    QStringList arguments{QStringLiteral("morvane-track")};
    for (int i = 5; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const Invocation invocation = parseInvocation(arguments);
    std::optional<TransportWarmUp> warmUp;
    if (asksServices(invocation)) warmUp.emplace();
    QCoreApplication app(argc, argv);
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

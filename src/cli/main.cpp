// morvane-track: the program's second front end, for scripts and machines
// without a display. The same controllers as the window under a
// QCoreApplication; Qt Core only, nothing graphical linked. The objects of
// a command live inside it and go before main returns, so every worker is
// stopped and joined, its transfers aborted, however the command ends.
#include <unistd.h>

#include <QCoreApplication>
#include <optional>

#include "cli/command_environment.h"
#include "cli/run_command.h"
#include "cli/stop_signals.h"
#include "tracking/transport_warm_up.h"

int main(int argc, char* argv[]) {
    // Read as QCoreApplication::arguments() reads them, before it is made,
    // so that a command that asks the services starts opening the HTTP
    // library first: that runs beside the application's own start.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const Invocation invocation = parseInvocation(arguments);
    std::optional<TransportWarmUp> warmUp;
    if (asksServices(invocation)) warmUp.emplace();
    QCoreApplication app(argc, argv);
    StopSignals stopSignals;
    CommandEnvironment environment;
    // Where the window of this user keeps follow.db: the rules of the window,
    // for the command that lies beside it.
    environment.programPlaces = runningProgramPlaces(QStringLiteral(TRACKER_SYSTEM_PROGRAM_FOLDER),
                                                     QStringLiteral(TRACKER_WATCH_TEMPLATE));
    // A progress line is redrawn with escape sequences, which a dumb
    // terminal (an editor's shell, a log viewer) would show as they are.
    environment.progressShown =
        ::isatty(STDERR_FILENO) == 1 && qgetenv("TERM") != QByteArrayLiteral("dumb");
    environment.stopSignals = &stopSignals;
    return runInvocation(invocation, environment);
}

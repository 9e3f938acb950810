// Process start: the application, the state objects and the controllers
// built on them, the display objects in the order the start-up needs them,
// then the main window, whose creation runs the start-up sequence. Objects
// go in the reverse order: the window first, then the controllers, which
// join their workers (their transfers aborted), then the state.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>

#include "app/command_line.h"
#include "tracking/watch_list_place.h"
#include "ui/common/screen_fit.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/desktop/single_instance.h"
#include "ui/desktop/user_interface.h"
#include "ui/desktop/window_shadow.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/message_box_presenter.h"
#include "ui/widgets/timeline_list.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> exitCode = answerCommandLine(argc, argv)) return *exitCode;
    QApplication app(argc, argv);
    WatchListPlace watchList = locateWatchList(runningProgramPlaces(
        QStringLiteral(TRACKER_SYSTEM_PROGRAM_FOLDER), QStringLiteral(TRACKER_WATCH_TEMPLATE)));
    // A second start with this follow.db shows the running window instead.
    SingleInstance instance(QFile::decodeName(watchList.folder.c_str()));
    if (!instance.claim()) return 0;
    prepareUserInterface();

    TimelineList mainTimeline;
    TimelineList detailTimeline;
    WindowShadow shadow;
    MessageBoxPresenter presenter;
    DesktopNotifier notifier([] { return QDBusConnection::sessionBus(); });

    QueryState state;
    WatchStore store;
    TrackingControllers controllers(state, store, {});

    MainWindowContext context;
    context.watchList = std::move(watchList);
    const QDir programFolder(QCoreApplication::applicationDirPath());
    context.statisticsFolders = {
        programFolder.path(),
        QDir::cleanPath(programFolder.filePath(QStringLiteral(TRACKER_PLUGINS_FROM_PROGRAM)))};
    context.presenter = &presenter;
    context.mainTimeline = &mainTimeline;
    context.detailTimeline = &detailTimeline;
    context.shadow = &shadow;
    context.notifier = &notifier;
    MainWindow window(controllers, std::move(context));
    presenter.setParentWindow(&window);
    // Wholly on the screen, or its title area at the top-left where the
    // screen is smaller than the window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(centredIn(screen->availableGeometry(), window.size()));
    window.show();
    QObject::connect(&instance, &SingleInstance::showRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    return app.exec();
}

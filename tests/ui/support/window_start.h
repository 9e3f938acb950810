// What the window tests start a main window from: a run folder holding the
// shipped follow.db, the options of the controllers and the context the
// window is handed, and the objects main makes for a window.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "tracking/tracking_controllers.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/timeline_list.h"

// Copies the shipped follow.db into `runDir`, writable; false when it fails.
inline bool placeShippedDatabase(const QTemporaryDir& runDir) {
    const QString db = runDir.filePath(QStringLiteral("follow.db"));
    QFile::remove(db);
    return QFile::copy(QStringLiteral(FOLLOW_DB_PATH), db) &&
           QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

// Returns the options of controllers that ask the fake services and keep
// their settings in `runDir`.
inline TrackingOptions startOptions(const FakeTrackingServices& services,
                                    const QTemporaryDir& runDir) {
    TrackingOptions options;
    options.hosts = services.hosts();
    options.settingsFile = runDir.filePath(QStringLiteral("settings.ini"));
    return options;
}

// Returns what a window started from `runDir` is handed; the shadow, the
// detail timeline and the notifier are left for the caller.
inline MainWindowContext startContext(const QTemporaryDir& runDir, MessagePresenter& presenter,
                                      TimelineList& timeline) {
    MainWindowContext context;
    context.watchList.folder = QFile::encodeName(runDir.path()).toStdString();
    context.presenter = &presenter;
    context.mainTimeline = &timeline;
    return context;
}

// Shows each page once, as its icon does, so that every page's controls
// exist (a page is built when first shown), and comes back to 批量查询.
inline void showEveryPage(MainWindow& window) {
    for (const int entry : {1, 2, 3, 4, 0}) window.showPage(entry);
}

// The objects main makes for a window, in its order: the query state, the
// watch store, the controllers built on them, the window. close() ends them
// in the order the program does: the window, then the controllers, which
// stop and join their workers, then the store and the state. A fixture that
// holds one as a base closes it in its TearDown, before the objects the
// window was handed go.
struct TestProgram {
    TestProgram() = default;
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;
    ~TestProgram() { close(); }

    // Closes what was started before, then starts anew on a fresh state.
    void start(const TrackingOptions& options, MainWindowContext context,
               WatchStoreWaits waits = {}) {
        close();
        state = std::make_unique<QueryState>();
        store = std::make_unique<WatchStore>(waits);
        controllers = std::make_unique<TrackingControllers>(*state, *store, options);
        window = std::make_unique<MainWindow>(*controllers, std::move(context));
    }
    void close() {
        window.reset();
        controllers.reset();
        store.reset();
        state.reset();
    }

    std::unique_ptr<QueryState> state;
    std::unique_ptr<WatchStore> store;
    std::unique_ptr<TrackingControllers> controllers;
    std::unique_ptr<MainWindow> window;
};

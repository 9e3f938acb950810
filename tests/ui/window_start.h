// What the window tests start a main window from: a run folder holding the
// shipped follow.db, and the context the window is handed.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "fake_tracking_services.h"
#include "text/charset.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/timeline_list.h"

// Copies the shipped follow.db into `runDir`, writable; false when it fails.
inline bool placeShippedDatabase(const QTemporaryDir& runDir) {
    const QString db = runDir.filePath(QStringLiteral("follow.db"));
    QFile::remove(db);
    return QFile::copy(QStringLiteral(FOLLOW_DB_PATH), db) &&
           QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

// Returns what a window started from `runDir` is handed; the shadow and the
// detail timeline are left for the caller.
inline MainWindowContext startContext(const FakeTrackingServices& services,
                                      const QTemporaryDir& runDir, MessagePresenter& presenter,
                                      TimelineList& timeline) {
    MainWindowContext context;
    context.hosts = services.hosts();
    context.runDirectory = toGbk(runDir.path());
    context.presenter = &presenter;
    context.mainTimeline = &timeline;
    context.settingsFile = runDir.filePath(QStringLiteral("settings.ini"));
    return context;
}

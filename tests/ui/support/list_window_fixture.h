// The main window over real controllers, a copy of the empty follow.db and
// the fake services, at a fixed clock: what the lists' window tests start
// from. 统计 comes from the plugin the build puts beside the program.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "fake_tracking_services.h"
#include "recording_presenter.h"
#include "tracking/tracking_controllers.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/timeline_list.h"
#include "window_start.h"

class ListWindowFixture : public ::testing::Test {
  protected:
    // A run of a few rows on a loaded machine may take long.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    void SetUp() override {
        ASSERT_TRUE(runDir.isValid());
        const QString db = runDir.filePath(QStringLiteral("follow.db"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FOLLOW_DB_PATH), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        TrackingOptions options;
        options.hosts = services.hosts();
        options.rowPause = std::chrono::milliseconds(0);
        options.settingsFile = runDir.filePath(QStringLiteral("settings.ini"));
        options.clock = [] { return QDateTime(QDate(2024, 3, 10), QTime(12, 0)); };
        controllers = std::make_unique<TrackingControllers>(state, store, options);
        MainWindowContext context;
        context.watchList.folder = runDir.path().toStdString();
        context.presenter = &presenter;
        context.mainTimeline = &mainTimeline;
        context.detailTimeline = &detailTimeline;
        context.statisticsFolders = statisticsFolders;
        window = std::make_unique<MainWindow>(*controllers, std::move(context));
        window->show();
        showEveryPage(*window);
    }
    void TearDown() override {
        EXPECT_TRUE(waitFor([this] { return !controllers->batch.running(); }));
        window.reset();
        controllers.reset();
    }
    template <typename T = QWidget>
    T* control(const char* name) {
        return window->findChild<T*>(QString::fromUtf8(name));
    }

    // Where the window looks for the 统计 plugin; set before SetUp.
    QStringList statisticsFolders{QStringLiteral(STATISTICS_PLUGIN_FOLDER)};
    QTemporaryDir runDir;
    FakeTrackingServices services;
    QueryState state;
    WatchStore store;
    RecordingPresenter presenter;
    TimelineList mainTimeline, detailTimeline;
    std::unique_ptr<TrackingControllers> controllers;
    std::unique_ptr<MainWindow> window;
};

// The program's state objects and controllers on fake services, with a
// copy of the shipped follow.db and a settings file of their own; no window.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>

#include "fake_tracking_services.h"
#include "text/charset.h"
#include "tracking/tracking_controllers.h"

// Runs the event loop until `done` holds or 20 s pass; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Runs the event loop for `time`, or less when `done` holds; returns `done()`.
inline bool waitUntilFor(std::chrono::milliseconds time, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < time.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Two steps naming the number, newest first, the newest with `latest`.
inline std::vector<FakeStep> stepsNaming(const std::string& number, const std::string& latest) {
    return {{"2024-03-04 18:20:00", latest + " " + number},
            {"2024-03-02 16:03:09", "快件已揽收 " + number}};
}

class TrackingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runDir.isValid());
        const std::filesystem::path db =
            std::filesystem::path(runDir.path().toStdString()) / "follow.db";
        std::filesystem::copy_file(FOLLOW_DB_PATH, db);
        std::filesystem::permissions(
            db, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        TrackingOptions options;
        options.hosts = services.hosts();
        options.rowPause = std::chrono::milliseconds(0);
        options.settingsFile = runDir.filePath(QStringLiteral("settings.ini"));
        if (readFile) options.readFile = readFile;
        options.importStall = importStall;
        options.clock = clock;
        options.timedPasses = timedPasses;
        controllers = std::make_unique<TrackingControllers>(state, store, options);
    }
    void TearDown() override {
        if (!controllers) return;
        EXPECT_TRUE(waitUntil([this] {
            return !controllers->batch.running() && !controllers->watch.passRunning() &&
                   !controllers->query.running();
        }));
        controllers.reset();
    }
    std::filesystem::path runDirectory() const { return runDir.path().toStdString(); }
    void openStore() {
        ASSERT_EQ(controllers->watch.openStore(runDirectory()).health, StoreHealth::Usable);
    }

    QTemporaryDir runDir;
    FakeTrackingServices services;
    QueryState state;
    WatchStore store{
        WatchStoreWaits{std::chrono::milliseconds(200), std::chrono::milliseconds(200)}};
    // Set before SetUp to read dropped files another way.
    ImportQueue::FileReader readFile;
    std::chrono::milliseconds importStall{10000};
    // Set before SetUp to fix the wall clock; empty: the system's.
    std::function<QDateTime()> clock;
    // Set before SetUp: whether 自动追踪 may start passes.
    bool timedPasses = true;
    std::unique_ptr<TrackingControllers> controllers;
};

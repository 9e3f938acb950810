// Fixture of the batch-tab and tracking-pass window tests: a main window on
// the fake services with its own copy of follow.db, and helpers that drive
// the modal import window, drop files on the batch list and wait for runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>

#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "qt_printers.h"
#include "query_parameters.h"
#include "recording_presenter.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "ui/batch/import_window.h"
#include "ui/desktop/parcel_notifier.h"
#include "ui/desktop/window_shadow.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/status_panes.h"
#include "ui/widgets/timeline_list.h"
#include "window_start.h"

// Runs the event loop until `done` holds or `limit` passes; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Two steps naming the number, newest first, the newest with `latest`.
inline std::vector<FakeStep> stepsNaming(const std::string& number, const std::string& latest) {
    return {{"2024-03-04 18:20:00", latest + " " + number},
            {"2024-03-02 16:03:09", "快件已揽收 " + number}};
}

class BatchWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runDir.isValid());
        ASSERT_TRUE(placeShippedDatabase(runDir));
        {
            const std::lock_guard<std::mutex> lock(queryLock);
            currentResult = TrackResult{};
            batchRows.clear();
        }
        MainWindowContext context = startContext(services, runDir, presenter, timeline);
        context.shadow = &shadow;
        context.detailTimeline = &detailTimeline;
        context.notifier = notifier;
        if (readFile) context.readFile = readFile;
        context.importStall = importStall;
        context.clock = clock;
        window = std::make_unique<MainWindow>(std::move(context));
        window->move(40, 30);
        window->show();
        ASSERT_TRUE(waitUntil([this] { return window->startUpDone(); }));
        services.clearRequests();
    }
    void TearDown() override {
        if (!window) return;
        // Runs still going would report to the next test's window.
        EXPECT_TRUE(waitUntil([this] {
            return !window->batchRunning() && !window->trackingPassRunning() &&
                   !window->queryRunning();
        }));
        window.reset();
        QApplication::processEvents();
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    void press(const char* name) { QTest::mousePress(control(name), Qt::LeftButton); }
    QString pane(int index) const {
        return statusPaneText(window->findChild<QWidget*>(QStringLiteral("状态条1")), index);
    }
    QTreeView* batchList() const { return control<QTreeView>("超级列表框_批量查询"); }
    int batchRowCount() const { return batchList()->model()->rowCount(); }
    // Column `column` of every batch list row.
    QStringList batchColumn(int column) const {
        QStringList texts;
        for (int r = 0; r < batchRowCount(); ++r) texts << window->batchCell(r, column);
        return texts;
    }
    QTreeWidget* watchList() const { return control<QTreeWidget>("超级列表框_关注列表"); }

    // Clicks 导 入 and lets `inside` work on the import window while it is
    // open; returns once it closed. `inside` must close it.
    void withImportWindow(const std::function<void(ImportWindow&)>& inside) {
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<ImportWindow*>(QApplication::activeModalWidget());
            opened = dialog != nullptr;
            if (dialog) inside(*dialog);
        });
        click("超级按钮_导入");
        EXPECT_TRUE(opened);
    }
    // Waits until every import asked for is in the list.
    void waitForImports() {
        ASSERT_TRUE(waitUntil([this] { return !window->importPending(); }));
    }
    // Types `text` (UTF-8, lines ended by LF as the box keeps them) into the
    // import window and imports it.
    void importTyped(const std::string& text) {
        withImportWindow([&](ImportWindow& dialog) {
            dialog.numbersEdit->setPlainText(QString::fromStdString(text));
            QTest::mouseClick(dialog.importButton, Qt::LeftButton);
        });
        waitForImports();
    }
    // Writes the files (name, bytes) and drops them together on the list.
    void dropFiles(const std::vector<std::pair<QString, std::string>>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& [name, bytes] : files) {
            QFile file(runDir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
            urls << QUrl::fromLocalFile(file.fileName());
        }
        data.setUrls(urls);
        QWidget* target = batchList()->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        waitForImports();
    }

    void runBatchToEnd() {
        click("超级按钮_批量查询");
        ASSERT_TRUE(waitUntil([this] { return !window->batchRunning(); }));
    }
    // Reloads the watch list from the table, as the watch icon does.
    void showWatchList() { press("图片框_特别关注"); }
    void runPassToEnd() {
        click("超级按钮_一键追踪");
        ASSERT_TRUE(waitUntil([this] { return !window->trackingPassRunning(); }));
    }
    // The numbers of the channel-1 requests in arrival order (detection and
    // query of one number come as a pair).
    std::vector<std::string> channel1Numbers() const {
        std::vector<std::string> numbers;
        for (const RecordedRequest& request : services.allRequests()) {
            FakeRoute route;
            if (!FakeTrackingServices::routeOf(request, route)) continue;
            if (route == FakeRoute::Detection)
                numbers.push_back(queryParameter(request.target, "text"));
            if (route == FakeRoute::TrackingQuery)
                numbers.push_back(queryParameter(request.target, "postid"));
        }
        return numbers;
    }

    // Saves what the screen shows around the main window, windows over it
    // included, as `name` in the folder named by UI_SCREENSHOT_DIR, when
    // that is set.
    void saveScreen(const char* name) {
        const QString folder = qEnvironmentVariable("UI_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QTest::qWait(300);
        const QRect area = window->frameGeometry();
        const QPixmap shot =
            window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromUtf8(name))));
    }

    QTemporaryDir runDir;
    FakeTrackingServices services;
    RecordingPresenter presenter;
    TimelineList timeline;
    TimelineList detailTimeline;
    WindowShadow shadow;
    // Set by a fixture before SetUp to hear of the parcels passes move.
    ParcelNotifier* notifier = nullptr;
    // Set by a fixture before SetUp to read dropped files its own way.
    std::function<ImportOutcome(const std::string&, ImportProgress&)> readFile;
    std::chrono::milliseconds importStall{10000};
    // The wall clock the window's 自动追踪 reads; empty: the system's.
    std::function<QDateTime()> clock;
    std::unique_ptr<MainWindow> window;
};

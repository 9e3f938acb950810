// Fixture of the batch-tab and tracking-pass window tests: a main window on
// controllers of its own that ask the fake services, with its own copy of
// follow.db, and helpers that drive the modal import window, drop files on
// the batch list, read both lists and wait for runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <memory>

#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "qt_printers.h"
#include "query_parameters.h"
#include "recording_presenter.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "tracking/list_columns.h"
#include "tracking/tracking_controllers.h"
#include "tracking/tracking_settings.h"
#include "ui/batch/import_window.h"
#include "ui/desktop/parcel_notifier.h"
#include "ui/desktop/window_shadow.h"
#include "ui/lists/row_look.h"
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

// Returns whether `list` draws row `row` in bold. Each cell with a text is
// painted by the list's delegate and compared with the same cell painted by
// a plain delegate in the list's font and in that font made bold; a row is
// drawn either wholly in bold or wholly in the list's font.
inline bool drawnBold(const QAbstractItemView* list, int row) {
    const QAbstractItemModel* rows = list->model();
    QFont bold = list->font();
    bold.setBold(true);
    const QStyledItemDelegate plain;
    int boldCells = 0;
    int regularCells = 0;
    for (int c = 0; c < rows->columnCount(); ++c) {
        const QModelIndex cell = rows->index(row, c);
        const QRect place = list->visualRect(cell);
        if (cell.data().toString().trimmed().isEmpty() || place.isEmpty()) continue;
        const auto paint = [&](const QAbstractItemDelegate& delegate, const QFont& font) {
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            option.widget = list;
            option.rect = QRect(QPoint(0, 0), place.size());
            option.font = font;
            option.fontMetrics = QFontMetrics(font);
            // A muted cell (样本不足) is grey in either weight.
            if (cell.data(static_cast<int>(ListRole::Muted)).toBool())
                option.palette.setColor(QPalette::Text, kMutedColour);
            QImage picture(option.rect.size(), QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            delegate.paint(&painter, option, cell);
            return picture;
        };
        const QImage shown = paint(*list->itemDelegate(), list->font());
        const bool asBold = shown == paint(plain, bold);
        const bool asRegular = shown == paint(plain, list->font());
        EXPECT_NE(asBold, asRegular) << "row " << row << ", column " << c;
        boldCells += asBold;
        regularCells += asRegular;
    }
    EXPECT_TRUE(boldCells == 0 || regularCells == 0) << "row " << row << " is partly bold";
    return boldCells > 0;
}

// The window on controllers and a store of its own (window_start.h), and
// what the window's queries left: lastResult is currentResult as the last
// query whose outcome reached the window (a single query, a batch row or a
// pass row) left it, recorded from the controllers' signals.
class BatchWindowTest : public ::testing::Test, public TestProgram {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runDir.isValid());
        ASSERT_TRUE(placeShippedDatabase(runDir));
        TrackingOptions options = startOptions(services, runDir);
        TrackingSettings(options.settingsFile).setStallDays(stallDays);
        if (readFile) options.readFile = readFile;
        options.importStall = importStall;
        options.clock = clock;
        MainWindowContext context = startContext(runDir, presenter, timeline);
        context.shadow = &shadow;
        context.detailTimeline = &detailTimeline;
        context.notifier = notifier;
        start(options, std::move(context), storeWaits);
        recordLastResults();
        window->move(40, 30);
        window->show();
        showEveryPage(*window);
        ASSERT_TRUE(waitUntil([this] { return controllers->query.startPageFetched(); }));
        services.clearRequests();
    }
    void TearDown() override {
        // Runs still going would report to the next test's window.
        if (controllers) {
            EXPECT_TRUE(waitUntil([this] { return !anythingRunning(); }));
        }
        close();
        QApplication::processEvents();
    }

    bool anythingRunning() const {
        return controllers->batch.running() || controllers->watch.passRunning() ||
               controllers->query.running();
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
    // The text of one batch list cell as the list shows it; empty outside
    // the list.
    QString batchCell(int row, BatchColumn column) const {
        return batchList()->model()->index(row, columnIndex(column)).data().toString();
    }
    // Column `column` of every batch list row.
    QStringList batchColumn(BatchColumn column) const {
        QStringList texts;
        for (int r = 0; r < batchRowCount(); ++r) texts << batchCell(r, column);
        return texts;
    }
    QTreeView* watchList() const { return control<QTreeView>("超级列表框_关注列表"); }
    int watchRowCount() const { return watchList()->model()->rowCount(); }
    QString watchCell(int row, WatchColumn column) const {
        return watchList()->model()->index(row, columnIndex(column)).data().toString();
    }
    // The row (from 0) of the watch list holding `number`; -1 when none does.
    int watchRowOf(const std::string& number) const {
        for (int r = 0; r < watchRowCount(); ++r)
            if (watchCell(r, WatchColumn::Waybill) == QString::fromStdString(number)) return r;
        return -1;
    }
    // Column `column` of the row holding `number`; "missing" when no row does.
    QString watchCell(const std::string& number, WatchColumn column) const {
        const int row = watchRowOf(number);
        return row < 0 ? QStringLiteral("missing") : watchCell(row, column);
    }
    // Selects the watch list's row `row` as a click would: it becomes the
    // current row and the selected one.
    void selectWatchRow(int row) {
        watchList()->setCurrentIndex(watchList()->model()->index(row, 0));
    }
    // Stores the number (company GBK) with its history in table 关注, as
    // another copy of the program would; the list shows it once read anew.
    void storeWatched(const std::string& company, const std::string& number,
                      const std::string& history) {
        EXPECT_EQ(store->addWatch(company, number, history).kind, WatchChange::Done) << number;
    }
    // Adds the numbers to table 关注 with a history naming each, and shows
    // the list.
    void watch(const std::vector<std::string>& numbers) {
        for (const std::string& number : numbers)
            storeWatched(gbk("圆通"), number,
                         "{\"r\":[{\"time\":\"t\",\"context\":\"old " + number + "\"}]}");
        showWatchList();
    }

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
        ASSERT_TRUE(waitUntil([this] { return !controllers->batch.importPending(); }));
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
        ASSERT_TRUE(waitUntil([this] { return !controllers->batch.running(); }));
    }
    // Reloads the watch list from the table, as the watch icon does.
    void showWatchList() { press("图片框_特别关注"); }
    void runPassToEnd() {
        click("超级按钮_一键追踪");
        ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));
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
    // 停滞提醒: off, since the steps these tests answer are years old and
    // would have every parcel need attention.
    int stallDays = 0;
    // The wall clock the window's 自动追踪 reads; empty: the system's.
    std::function<QDateTime()> clock;
    // Set by a fixture before SetUp for the store's waits on a locked file.
    WatchStoreWaits storeWaits;
    TrackResult lastResult;

  private:
    void recordLastResults() {
        lastResult = TrackResult{};
        TrackingControllers& made = *controllers;
        QObject::connect(&made.batch, &BatchController::rowDone, &made.batch,
                         [this](const RowReport& report) { lastResult = report.result; });
        QObject::connect(&made.watch, &WatchController::rowDone, &made.watch,
                         [this](int, const RowReport& report) { lastResult = report.result; });
        const auto fromQuery = [this, &query = made.query] {
            lastResult = query.lastOutcome().result;
        };
        QObject::connect(&made.query, &SingleQueryController::finished, &made.query, fromQuery);
        QObject::connect(&made.query, &SingleQueryController::failed, &made.query, fromQuery);
    }
};

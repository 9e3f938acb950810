/*
 * Drives the whole program in a temporary run folder to check the detail window that a
 * double-click on a watch-list or batch row opens. The fixture starts the main window with fake
 * tracking services, a recording presenter and two separate TimelineList objects, so the rows the
 * detail window lays out are read from detailTimeline while mainTimeline stays apart. Records
 * reach follow.db through WatchStore and the watch list is reloaded by pressing its icon; batch
 * rows come from the import dialog and a batch run, and only then can a row be double-clicked.
 * Expected rows and summary lines come from the same helpers that fed the stores, so each
 * comparison traces back to stepsOf.
 */
#include "ui/query/detail_window.h"

#include <gtest/gtest.h>

#include "form_place.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/history_text.h"
#include "fake_tracking_services.h"
#include "qt_printers.h"
#include "recording_presenter.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "ui/batch/import_window.h"
#include "ui/desktop/window_shadow.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/timeline_list.h"
#include "window_start.h"

namespace {

using namespace std::chrono_literals;

// The text 标签_简要 starts with and keeps until a history of two steps or more is shown; tests
// compare against it to tell that nothing was written.
const QString kPlaceholder = QStringLiteral("运单单号、所属公司、当前状态、客服电话");

// Polls in slices of at most 20 ms so queued signals, timers and worker results get delivered; the
// final call to done decides, so a condition met during the last slice still counts.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Returns n steps, newest first: step k (from the oldest, 1) happened on
// day 10 + k and reads "<tag> 第k站".
TrackResult stepsOf(const std::string& tag, int n) {
    TrackResult steps;
    // Counting down puts the newest first: for n = 3 the rows read day 13 with <tag> 第3站, then day
    // 12 with 第2站, then day 11 with 第1站; with n = 0 both lists stay empty, as for a history of {}.
    for (int k = n; k >= 1; --k) {
        steps.times.push_back("2024-05-" + std::to_string(10 + k) + " 08:00:00");
        // Contexts are kept GBK-encoded, as TrackResult carries them; texts() decodes them back
        // before they are compared with labels.
        steps.contexts.push_back(gbk(tag + " 第" + std::to_string(k) + "站"));
    }
    return steps;
}

// Reverses both lists together so each time stays paired with its context; this is the order
// 超级按钮倒序 shows after one press.
TrackResult oldestFirst(TrackResult steps) {
    std::reverse(steps.times.begin(), steps.times.end());
    std::reverse(steps.contexts.begin(), steps.contexts.end());
    return steps;
}

// The same steps as the fake services answer them.
std::vector<FakeStep> answered(const TrackResult& steps) {
    std::vector<FakeStep> fake;
    // The fake services take UTF-8 text, so each GBK context is converted while times pass
    // unchanged.
    for (std::size_t i = 0; i < steps.times.size(); ++i)
        fake.push_back({steps.times[i], gbkToUtf8(steps.contexts[i])});
    return fake;
}

// Decodes GBK strings into the QString form the labels show, keeping their order.
QStringList texts(const std::vector<std::string>& gbkTexts) {
    QStringList list;
    for (const std::string& t : gbkTexts) list << fromGbk(t);
    return list;
}

// Builds the summary line the window writes for a waybill and company given in UTF-8, without any
// pickup-code part.
QString summaryOf(const char* waybill, const char* company) {
    return QStringLiteral("运单号：%1 / 快递公司：%2")
        .arg(QString::fromUtf8(waybill), QString::fromUtf8(company));
}

// Each test gets its own temporary run folder and program; TestProgram supplies window, store,
// controllers and close.
struct DetailWindowFixture : ::testing::Test, TestProgram {
    void SetUp() override {
        // The shipped database goes into the run folder before start, since the program reads
        // follow.db from there.
        ASSERT_TRUE(runDir.isValid());
        ASSERT_TRUE(placeShippedDatabase(runDir));
        MainWindowContext context = startContext(runDir, presenter, mainTimeline);
        // Both pointers must be set before start: the detail window is created later by the
        // program and lays out its rows and shadow through these objects.
        context.detailTimeline = &detailTimeline;
        context.shadow = &shadow;
        start(startOptions(services, runDir), std::move(context));
        // A fixed position makes the shadow geometry checked below predictable.
        window->move(40, 30);
        window->show();
        // Pages are built when first shown; showing each one now creates every named child the
        // tests look up.
        showEveryPage(*window);
        // Waiting for the start page keeps its request from overlapping the queries the tests
        // start.
        ASSERT_TRUE(waitFor([this] { return controllers->query.startPageFetched(); }));
    }
    void TearDown() override {
        // The event pass after close delivers whatever closing queued before the run folder goes
        // away.
        close();
        QApplication::processEvents();
    }

    // Null until the first double-click opens the window; after that the same DetailWindow is
    // found again, shown or hidden.
    DetailWindow* detail() const { return window->findChild<DetailWindow*>(); }
    template <typename T = QWidget>
    T* inDetail(const QString& name) const {
        // Looks children up by object name; a missing window or name records a failure naming the
        // widget and yields null.
        T* found = detail() ? detail()->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLabel* summary() const { return inDetail<QLabel>(QStringLiteral("标签_简要")); }
    // The time and text labels are hidden templates; TimelineList makes a copy of each per row,
    // reached through rowLabel.
    QLabel* timeTemplate() const { return inDetail<QLabel>(QStringLiteral("标签列表时间")); }
    QLabel* textTemplate() const { return inDetail<QLabel>(QStringLiteral("标签列表状态")); }
    QWidget* carrier() const { return inDetail(QStringLiteral("图片框列表载体")); }
    QScrollBar* scrollBar() const { return inDetail<QScrollBar>(QStringLiteral("纵向滚动条1")); }
    QAbstractItemView* watchList() const {
        return window->findChild<QAbstractItemView*>(QStringLiteral("超级列表框_关注列表"));
    }
    QAbstractItemView* batchList() const {
        return window->findChild<QAbstractItemView*>(QStringLiteral("超级列表框_批量查询"));
    }
    void click(const char* name) {
        QTest::mouseClick(window->findChild<QWidget*>(QString::fromUtf8(name)), Qt::LeftButton);
    }

    // Imports the numbers (one a line) through the import window and, once
    // they are in the list, runs the batch to its end.
    void importAndRun(const char* numbers) {
        // Counted before the import so the wait knows when the new lines have arrived: two rows
        // already there and three imported lines make 5.
        const int rows = batchList()->model()->rowCount() +
                         static_cast<int>(QString::fromUtf8(numbers).split('\n').size());
        // The import dialog is modal, so the click below returns only once it closes; this zero
        // timer fires inside the dialog's own event loop, fills the numbers and presses import.
        QTimer::singleShot(0, window.get(), [numbers] {
            auto* dialog = qobject_cast<ImportWindow*>(QApplication::activeModalWidget());
            // A failed assertion here ends only the lambda, not the test.
            ASSERT_NE(dialog, nullptr);
            dialog->numbersEdit->setPlainText(QString::fromUtf8(numbers));
            QTest::mouseClick(dialog->importButton, Qt::LeftButton);
        });
        click("超级按钮_导入");
        ASSERT_TRUE(waitFor([this, rows] { return batchList()->model()->rowCount() == rows; }));
        click("超级按钮_批量查询");
        // The batch runs on its controller; only its end makes every row's record final.
        ASSERT_TRUE(waitFor([this] { return !controllers->batch.running(); }));
    }

    // Stores the number with its history in table 关注, as another copy of
    // the program would.
    void storeWatched(const char* waybill, const char* company, const std::string& history) {
        // Writes straight to the store, so the watch list shows the row only after the next
        // reload.
        EXPECT_EQ(store->addWatch(gbk(company), waybill, history).kind, WatchChange::Done)
            << waybill;
    }
    // Stores the number with its history and reloads the watch list through
    // the watch icon.
    void watch(const char* waybill, const char* company, const std::string& history) {
        storeWatched(waybill, company, history);
        // Pressing the watch icon rereads table 关注; rows come back in the order they were stored.
        QTest::mousePress(window->findChild<QWidget*>(QStringLiteral("图片框_特别关注")),
                          Qt::LeftButton);
    }

    // Double-clicks row `row` of a list, or below its rows when `row` is -1.
    static void doubleClick(QAbstractItemView* list, int row) {
        // Row -1 aims 20 px in and 5 px above the viewport's lower edge, below the few rows these
        // tests store, so no row is hit.
        const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, 0)).center()
                                   : QPoint(20, list->viewport()->height() - 5);
        // A double click is a click followed by the double-click event.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Double-clicks a row and waits until the detail window is shown and set up.
    void openWatched(int row) { openFrom(watchList(), row); }
    // When the window is already open and ready the wait ends at once, since a request then fills
    // it straight away.
    void openFrom(QAbstractItemView* list, int row) {
        doubleClick(list, row);
        ASSERT_TRUE(waitFor([this] { return detail() && detail()->ready(); }));
        ASSERT_TRUE(detail()->isVisible());
    }

    QStringList shownTimes() const { return rowTexts(timeTemplate()); }
    QStringList shownContexts() const { return rowTexts(textTemplate()); }
    // Rows are numbered from 1 to rowCount and each one counted must be visible; copies past the
    // count are not read.
    QStringList rowTexts(const QLabel* templateLabel) const {
        QStringList shown;
        for (int r = 1; r <= detailTimeline.rowCount(); ++r) {
            const QLabel* row = detailTimeline.rowLabel(templateLabel, r);
            EXPECT_FALSE(row->isHidden()) << r;
            shown << row->text();
        }
        return shown;
    }
    // Compares whole newest-first lists, so a wrong order, an extra row or a missing row all fail.
    void expectShows(const TrackResult& steps) const {
        EXPECT_EQ(shownTimes(), texts(steps.times));
        EXPECT_EQ(shownContexts(), texts(steps.contexts));
    }

    QTemporaryDir runDir;
    FakeTrackingServices services;
    RecordingPresenter presenter;
    // Kept apart so a test can prove the detail window never touches the main page's timeline.
    TimelineList mainTimeline;
    TimelineList detailTimeline;
    // The shadow follows the detail window; tests read its geometry and visibility through
    // shadowOf.
    WindowShadow shadow;
};

TEST_F(DetailWindowFixture, OpensFromTheWatchListWithItsFormAndShadow) {
    // One step is enough to open the window; the summary then keeps its placeholder, as the looks
    // table expects.
    watch("ZT100", "中通快递", buildHistoryText(stepsOf("杭州", 1)));
    EXPECT_EQ(detail(), nullptr);
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // Opening from the watch list shows no message box.
    EXPECT_TRUE(presenter.takeAll().empty());

    DetailWindow* w = detail();
    EXPECT_EQ(w->size(), QSize(592, 772));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    // The shadow extends 5 px past each edge, so 592 x 772 becomes 602 x 782.
    EXPECT_EQ(shadow.shadowOf(w)->geometry(), w->geometry().adjusted(-5, -5, 5, 5));

    // Places are relative to each widget's parent, so children of 画板1 and 图片框列表载体 start near 0
    // rather than at their window position.
    const struct {
        const char* name;
        QRect place;  // relative to the parent
    } layout[] = {
        {"图片框1", {-1, 0, 593, 32}},
        {"关闭", {564, 3, 26, 26}},
        {"标签1", {8, 8, 80, 16}},
        {"标签_简要", {8, 37, 376, 19}},
        {"图片框4", {0, 62, 592, 2}},
        {"画板1", {0, 64, 592, 712}},
        {"图片框列表载体", {0, 0, 592, 712}},
        {"标签列表时间", {16, 8, 189, 32}},
        {"标签列表状态", {16, 56, 550, 73}},
        {"超级按钮倒序", {510, 19, 56, 24}},
        {"纵向滚动条1", {576, 64, 16, 708}},
    };
    for (const auto& c : layout) {
        SCOPED_TRACE(c.name);
        // Row copies carry their template's name; the template comes first.
        const QList<QWidget*> found = w->findChildren<QWidget*>(QString::fromUtf8(c.name));
        ASSERT_FALSE(found.isEmpty());
        expectPlaced(found[0], c.place);
    }

    // The templates still hold their designer texts because only their copies receive step texts.
    const struct {
        const char* name;
        const char* text;
        int pixelSize;
        bool bold;
        QColor foreground, background;
    } looks[] = {
        {"标签1", "详细信息", 15, true, {96, 96, 96}, {243, 243, 243}},
        {"标签_简要",
         "运单单号、所属公司、当前状态、客服电话",
         14,
         true,
         {128, 128, 128},
         Qt::white},
        {"标签列表时间", "时间", 17, true, Qt::white, {255, 128, 0}},
        {"标签列表状态", "快件站点信息", 15, false, {128, 128, 128}, Qt::white},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        auto* label = inDetail<QLabel>(QString::fromUtf8(l.name));
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Only the requested family name is checked, not the family actually used.
        EXPECT_EQ(label->font().family(), QStringLiteral("微软雅黑"));
        EXPECT_EQ(label->font().pixelSize(), l.pixelSize);
        EXPECT_EQ(label->font().bold(), l.bold);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), l.foreground);
        EXPECT_EQ(label->palette().color(QPalette::Window), l.background);
    }
    const struct {
        const char* name;
        QColor background;
    } fills[] = {{"图片框1", {243, 243, 243}},
                 {"图片框4", {0, 136, 255}},
                 {"图片框列表载体", {249, 249, 249}}};
    for (const auto& f : fills)
        EXPECT_EQ(inDetail(QString::fromUtf8(f.name))->palette().color(QPalette::Window),
                  f.background)
            << f.name;
    auto* close = inDetail<QPushButton>(QStringLiteral("关闭"));
    EXPECT_EQ(close->text(), QStringLiteral("×"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(inDetail<QPushButton>(QStringLiteral("超级按钮倒序"))->text(),
              QStringLiteral("倒 序"));

    // The templates stay hidden; only their per-row copies are shown.
    EXPECT_TRUE(timeTemplate()->isHidden());
    EXPECT_TRUE(textTemplate()->isHidden());
    // The detail timeline reports the same capacity the main timeline reports in the start-up
    // tests.
    EXPECT_EQ(detailTimeline.capacityLines(), 239);
    ASSERT_EQ(detailTimeline.rowCount(), 1);
    expectShows(stepsOf("杭州", 1));
    // The first row copy sits exactly where its template was placed.
    EXPECT_EQ(detailTimeline.rowLabel(timeTemplate(), 1)->geometry(), QRect(16, 8, 189, 32));
}

// The label keeps its text unless the history has two steps or more.
TEST_F(DetailWindowFixture, SummaryIsWrittenOnlyForTwoStepsOrMore) {
    // Stored in this order and then loaded once by watch(), so rows 0 to 4 are ZT1, YT3, ST1, YD2
    // and EMS0.
    const struct {
        const char* waybill;
        const char* company;
        int steps;
    } watched[] = {{"ZT1", "中通快递", 1},
                   {"YT3", "圆通速递", 3},
                   {"ST1", "申通快递", 1},
                   {"YD2", "韵达快递", 2}};
    for (const auto& w : watched)
        storeWatched(w.waybill, w.company, buildHistoryText(stepsOf(w.waybill, w.steps)));
    // A history of {} holds no steps.
    watch("EMS0", "EMS", "{}");

    // Cases run in order and each depends on what the one before left: ZT1 keeps the placeholder,
    // YT3 writes its line, ST1 and EMS0 (row 4, visited before row 3) leave YT3's line, and YD2
    // writes its own.
    const struct {
        int row;
        const char* waybill;
        int steps;
        QString summary;
    } cases[] = {
        {0, "ZT1", 1, kPlaceholder},
        {1, "YT3", 3, summaryOf("YT3", "圆通速递")},
        {2, "ST1", 1, summaryOf("YT3", "圆通速递")},
        {4, "EMS0", 0, summaryOf("YT3", "圆通速递")},
        {3, "YD2", 2, summaryOf("YD2", "韵达快递")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waybill);
        ASSERT_NO_FATAL_FAILURE(openWatched(c.row));
        // Rows are refilled for every request, whatever the step count, even where the summary is
        // not rewritten.
        expectShows(stepsOf(c.waybill, c.steps));
        EXPECT_EQ(summary()->text(), c.summary);
    }
    EXPECT_TRUE(presenter.takeAll().empty());
}

TEST_F(DetailWindowFixture, ScrollBarFollowsTheRowCount) {
    // The cases follow 8 + 136 px per row: 6 rows need 824 and 7 need 960, while 5 rows (688) fit
    // the 712 px canvas, which then keeps its height; the maximum is the excess over 712, so 112
    // and 248.
    const struct {
        const char* waybill;
        int steps;
        bool enabled;
        int maximum;
        int carrierHeight;
    } cases[] = {
        {"S6", 6, true, 112, 824}, {"S5", 5, false, 1, 712}, {"S0", 0, false, 1, 712},
        {"S7", 7, true, 248, 960}, {"S1", 1, false, 1, 712},
    };
    for (const auto& c : cases)
        storeWatched(c.waybill, "中通快递", buildHistoryText(stepsOf(c.waybill, c.steps)));
    // END is stored only so the reload in watch() brings all five cases into the list.
    watch("END", "中通快递", "{}");
    // All cases use the one window in turn, so a short history after a long one must also shrink
    // the carrier and disable the bar.
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.waybill);
        ASSERT_NO_FATAL_FAILURE(openWatched(row));
        EXPECT_EQ(detailTimeline.rowCount(), c.steps);
        EXPECT_EQ(carrier()->geometry(), QRect(0, 0, 592, c.carrierHeight));
        EXPECT_EQ(scrollBar()->isEnabled(), c.enabled);
        EXPECT_EQ(scrollBar()->maximum(), c.maximum);
        // A disabled bar rests at value 1, its maximum, while an enabled one starts at the top.
        EXPECT_EQ(scrollBar()->value(), c.enabled ? 0 : 1);
        if (c.enabled) {
            // The far end brings the carrier's lower end to the canvas's.
            scrollBar()->setValue(c.maximum);
            EXPECT_EQ(carrier()->y(), -c.maximum);
            // bottom() is inclusive, hence the + 1: with 7 rows, -248 + 960 = 712.
            EXPECT_EQ(carrier()->geometry().bottom() + 1, 712);
        }
    }
}

TEST_F(DetailWindowFixture, ReverseTwiceRestoresTheOrderAndKeepsTheScrollPosition) {
    const TrackResult steps = stepsOf("R6", 6);
    watch("R6", "中通快递", buildHistoryText(steps));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // 60 lies inside the 112 px range of six rows.
    scrollBar()->setValue(60);
    ASSERT_EQ(carrier()->y(), -60);
    const QString summaryText = summary()->text();
    ASSERT_EQ(summaryText, summaryOf("R6", "中通快递"));

    const TrackResult reversed = oldestFirst(steps);
    // The first press shows oldest first and the second restores newest first; neither moves the
    // scroll bar or rewrites the summary.
    for (const TrackResult* expected : {&reversed, &steps}) {
        QTest::mouseClick(inDetail(QStringLiteral("超级按钮倒序")), Qt::LeftButton);
        ASSERT_EQ(detailTimeline.rowCount(), 6);
        expectShows(*expected);
        EXPECT_EQ(scrollBar()->value(), 60);
        EXPECT_EQ(carrier()->y(), -60);
        EXPECT_EQ(summary()->text(), summaryText);
    }
}

TEST_F(DetailWindowFixture, ARequestWhileOpenShowsTheNewHistoryAtTheTop) {
    // L7 is row 0 with 7 rows, so its range reaches 248; M6 is row 1.
    storeWatched("L7", "中通快递", buildHistoryText(stepsOf("L7", 7)));
    watch("M6", "圆通速递", buildHistoryText(stepsOf("M6", 6)));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // Scrolled near the end so that the return to the top after the next request shows.
    scrollBar()->setValue(200);
    ASSERT_EQ(carrier()->y(), -200);

    doubleClick(watchList(), 1);  // the window is open: shown at once
    expectShows(stepsOf("M6", 6));
    EXPECT_EQ(summary()->text(), summaryOf("M6", "圆通速递"));
    EXPECT_EQ(carrier()->y(), 0);
    EXPECT_EQ(scrollBar()->value(), 0);
    // The bar's range now follows the six-row history.
    EXPECT_EQ(scrollBar()->maximum(), 112);
}

TEST_F(DetailWindowFixture, ClosingHidesTheWindowAndTheNextRequestRefillsIt) {
    const TrackResult steps = stepsOf("C3", 3);
    watch("C3", "中通快递", buildHistoryText(steps));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // Reversing first shows that a new request goes back to newest first instead of keeping the
    // reversed order.
    QTest::mouseClick(inDetail(QStringLiteral("超级按钮倒序")), Qt::LeftButton);
    const QStringList reversedTimes = shownTimes();
    ASSERT_NE(reversedTimes, texts(steps.times));

    QTest::mouseClick(inDetail(QStringLiteral("关闭")), Qt::LeftButton);
    // The close button hides the window rather than destroying it, so detail() still finds it, and
    // its shadow hides too.
    EXPECT_FALSE(detail()->isVisible());
    EXPECT_TRUE(!shadow.shadowOf(detail())->isVisible());
    EXPECT_EQ(shownTimes(), reversedTimes);  // kept while hidden

    DetailWindow* first = detail();
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // The hidden window is reused for the next request.
    EXPECT_EQ(detail(), first);
    EXPECT_TRUE(detail()->isVisible());
    expectShows(steps);
    EXPECT_EQ(summary()->text(), summaryOf("C3", "中通快递"));
}

TEST_F(DetailWindowFixture, WatchListWithoutASelectionAsksForOne) {
    // Runs once with an empty list and once with one row, double-clicking below the rows each
    // time.
    for (int rows : {0, 1}) {
        SCOPED_TRACE(rows);
        if (rows) watch("Q1", "中通快递", buildHistoryText(stepsOf("Q1", 3)));
        doubleClick(watchList(), -1);
        // The question box is the only effect: no detail window is created.
        EXPECT_EQ(
            presenter.takeAll(),
            (std::vector<ShownMessage>{{QStringLiteral("请双击需要查看的单号！"),
                                        QStringLiteral("获取关注信息"), MessageIcon::Question}}));
        EXPECT_EQ(detail(), nullptr);
    }
}

// A history that is missing or empty changes nothing; one that is not JSON
// shows no rows and leaves the summary line as it was.
TEST_F(DetailWindowFixture, StoredHistoriesThatShowNothing) {
    storeWatched("G3", "中通快递", buildHistoryText(stepsOf("G3", 3)));
    // Rows end up as 0 G3, 1 EMPTY, 2 GONE and 3 BAD.
    storeWatched("EMPTY", "中通快递", "");
    storeWatched("GONE", "中通快递", buildHistoryText(stepsOf("GONE", 2)));
    watch("BAD", "中通快递", "no history at all");
    // Removed by another copy of the program: the list still shows it.
    ASSERT_EQ(store->removeWatch("GONE").kind, WatchChange::Done);
    ASSERT_NO_FATAL_FAILURE(openWatched(0));

    // Each case follows G3 being shown: an empty history and a removed record both leave G3's
    // three rows, the non-JSON one clears the rows, and none writes the summary or shows a
    // message.
    const struct {
        int row;
        int rows;
    } cases[] = {{1, 3}, {2, 3}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        doubleClick(watchList(), c.row);
        EXPECT_EQ(detailTimeline.rowCount(), c.rows);
        EXPECT_EQ(summary()->text(), summaryOf("G3", "中通快递"));
        EXPECT_TRUE(detail()->isVisible());
    }
    EXPECT_TRUE(presenter.takeAll().empty());
}

TEST_F(DetailWindowFixture, TheMainTimelineIsNeverChanged) {
    // The fake's answer for the single query on the main page, newest first.
    services.setStepsForNumber(
        "ZT7001", {{"2024-03-04 18:20:00", "快件已签收"}, {"2024-03-02 16:03:09", "快件已揽收"}});
    window->findChild<QLineEdit*>(QStringLiteral("编辑框_运单号"))->setText("ZT7001");
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("超级按钮_单个查询")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return !controllers->query.running(); }));
    auto* mainTime = window->findChild<QLabel*>(QStringLiteral("标签列表时间1"));
    auto* mainSummary = window->findChild<QLabel*>(QStringLiteral("标签_单个查询_简要"));
    ASSERT_EQ(mainTimeline.rowCount(), 2);
    const QString queried = mainSummary->text();

    watch("D5", "中通快递", buildHistoryText(stepsOf("D5", 5)));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // Opening and reversing in the detail window must leave the main timeline's rows and the main
    // summary label as the query left them.
    QTest::mouseClick(inDetail(QStringLiteral("超级按钮倒序")), Qt::LeftButton);
    EXPECT_EQ(mainTimeline.rowCount(), 2);
    EXPECT_EQ(mainTimeline.rowLabel(mainTime, 1)->text(), QStringLiteral("2024-03-04 18:20:00"));
    EXPECT_EQ(mainTimeline.rowLabel(mainTime, 2)->text(), QStringLiteral("2024-03-02 16:03:09"));
    EXPECT_EQ(mainSummary->text(), queried);
}

// The detail handlers read the controllers' copies of the records and
// follow.db, never the query state, so a request is served while a query
// holds the query lock.
TEST_F(DetailWindowFixture, OpensWhileASingleQueryRuns) {
    watch("W3", "中通快递", buildHistoryText(stepsOf("W3", 3)));
    // The tracking query is held for 3 s, long enough for the detail window to open while it still
    // runs.
    services.setFaultDelay(3s);
    services.setFault(FakeRoute::TrackingQuery, FakeFault::Delay);
    window->findChild<QLineEdit*>(QStringLiteral("编辑框_运单号"))->setText("ZT7002");
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("超级按钮_单个查询")),
                      Qt::LeftButton);
    // Waiting for the request makes sure the query has reached the service before the
    // double-click.
    ASSERT_TRUE(waitFor([this] { return !services.requests(FakeRoute::TrackingQuery).empty(); }));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    EXPECT_TRUE(controllers->query.running());
    expectShows(stepsOf("W3", 3));
    // The query still has to finish before tear-down.
    EXPECT_TRUE(waitFor([this] { return !controllers->query.running(); }));
}

// The window keeps the steps it was given: queries that run after it opened
// (a batch run, a single query) change nothing that 倒 序 or showing the
// window again shows.
TEST_F(DetailWindowFixture, ReverseAndShowingAgainUseOnlyTheWindowsOwnSteps) {
    const TrackResult steps = stepsOf("W3", 3);
    watch("W3", "中通快递", buildHistoryText(steps));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // A batch run and then a single query both finish after the window opened, each with its own
    // number of steps.
    services.setStepsForNumber("B5", answered(stepsOf("B5", 5)));
    importAndRun("B5");
    services.setStepsForNumber("S4", answered(stepsOf("S4", 4)));
    window->findChild<QLineEdit*>(QStringLiteral("编辑框_运单号"))->setText("S4");
    click("超级按钮_单个查询");
    ASSERT_TRUE(waitFor([this] { return !controllers->query.running(); }));

    QTest::mouseClick(inDetail(QStringLiteral("超级按钮倒序")), Qt::LeftButton);
    ASSERT_EQ(detailTimeline.rowCount(), 3);
    expectShows(oldestFirst(steps));
    // Minimising and restoring must not refill the rows from any later record.
    detail()->showMinimized();
    detail()->showNormal();
    ASSERT_TRUE(waitFor([this] { return detail()->isVisible(); }));
    expectShows(oldestFirst(steps));
    EXPECT_EQ(summary()->text(), summaryOf("W3", "中通快递"));
}

// Each batch row shows the record of the run that filled it: a later run
// that passes over the row keeps it, and a tracking pass keeps records of
// its own. The summary is written for two steps or more.
TEST_F(DetailWindowFixture, BatchRowsShowTheirOwnRecord) {
    // The fakes answer B3, B1, N2 and W4 with 3, 1, 2 and 4 steps; F0 gets an HTTP error.
    for (const auto& [number, steps] : {std::pair{"B3", 3}, {"B1", 1}, {"N2", 2}, {"W4", 4}})
        services.setStepsForNumber(number, answered(stepsOf(number, steps)));
    services.setFaultForNumber("F0", FakeFault::HttpError);
    importAndRun("B3\nB1\nF0");
    // The failed row 2 has no company, which keeps the detail window from opening for it.
    ASSERT_EQ(controllers->batch.model().cellText(2, BatchColumn::Company), "");

    // Neither a double-click below the rows nor one on the row without company opens the window.
    doubleClick(batchList(), -1);  // no row selected
    doubleClick(batchList(), 2);   // a row without company
    EXPECT_EQ(detail(), nullptr);

    struct Request {
        int row;
        const char* shows;
        int steps;
        QString summary;
    };
    // Opens each row from the batch list in the given order and checks its rows against stepsOf
    // and its summary; summaries carry over from one request to the next as in the watch list.
    const auto expectRequests = [this](std::initializer_list<Request> requests) {
        for (const Request& r : requests) {
            SCOPED_TRACE(r.row);
            ASSERT_NO_FATAL_FAILURE(openFrom(batchList(), r.row));
            expectShows(stepsOf(r.shows, r.steps));
            EXPECT_EQ(summary()->text(), r.summary);
        }
    };
    // B1 first: one step leaves the placeholder; B3 then writes its line, with the company text
    // the batch record holds.
    expectRequests({{1, "B1", 1, kPlaceholder}, {0, "B3", 3, summaryOf("B3", "中通")}});

    importAndRun("N2");  // passes over B3 and B1, fails F0 again
    // N2 lands in row 3 after F0; B1, with one step, again keeps the line B3 wrote just before.
    expectRequests({{3, "N2", 2, summaryOf("N2", "中通")},
                    {0, "B3", 3, summaryOf("B3", "中通")},
                    {1, "B1", 1, summaryOf("B3", "中通")},
                    {3, "N2", 2, summaryOf("N2", "中通")}});

    // W4 goes into the watch list so the tracking pass has a number to query; its record must not
    // replace those of the batch rows.
    watch("W4", "中通快递", "{}");
    click("超级按钮_一键追踪");
    ASSERT_TRUE(waitFor([this] { return !controllers->watch.passRunning(); }));
    expectRequests({{0, "B3", 3, summaryOf("B3", "中通")}, {3, "N2", 2, summaryOf("N2", "中通")}});
    EXPECT_TRUE(presenter.takeAll().empty());
}

// Returns the entries of the detail window's context menu, each with
// whether it is enabled; triggers `entry` when given.
std::vector<std::pair<QString, bool>> detailMenu(DetailWindow* window, const QString& entry = {}) {
    std::vector<std::pair<QString, bool>> entries;
    // A context menu runs its own event loop, so sendEvent below returns only once the menu
    // closes; this zero timer fires inside that loop, records each action with its enabled state,
    // triggers the match and closes the menu.
    QTimer::singleShot(0, window, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup means no menu was shown, and entries stays empty.
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            entries.emplace_back(action->text(), action->isEnabled());
            if (action->text() == entry) action->trigger();
        }
        menu->close();
    });
    // Any point inside the window works; the global position is mapped from it.
    const QPoint where(100, 200);
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, window->mapToGlobal(where));
    QApplication::sendEvent(window, &event);
    return entries;
}

// The summary line ends with the parcel's pickup code, from the watch list
// and from a batch row; the window's menu copies the code and the courier's
// phone, the newest code still after 倒 序. Without them, 复制取件码 is
// greyed and 复制派件员电话 absent.
TEST_F(DetailWindowFixture, SummaryAndMenuGiveThePickupCode) {
    // Newest first: the newest step holds one pickup code, the second a courier's phone and the
    // third an older code; only the newest code may appear.
    TrackResult steps;
    steps.times = {"2024-05-13 09:00:00", "2024-05-12 18:00:00", "2024-05-12 08:00:00",
                   "2024-05-11 08:00:00"};
    steps.contexts = {gbk("快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件"),
                      gbk("派件员：王五 电话：13800000000"), gbk("请凭取件码 1-1-1111 取件"),
                      gbk("已揽收")};
    watch("P1", "中通快递", buildHistoryText(steps));
    ASSERT_NO_FATAL_FAILURE(openWatched(0));
    // The code is appended after the company as a further part of the line.
    EXPECT_EQ(summary()->text(),
              summaryOf("P1", "中通快递") + QStringLiteral(" / 取件码：8-2-3015"));

    // After 倒 序 the newest step is last, yet the menu still copies the newest code.
    QTest::mouseClick(inDetail(QStringLiteral("超级按钮倒序")), Qt::LeftButton);
    const std::vector<std::pair<QString, bool>> full = {{QStringLiteral("复制取件码"), true},
                                                        {QStringLiteral("复制派件员电话"), true}};
    EXPECT_EQ(detailMenu(detail(), QStringLiteral("复制取件码")), full);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("8-2-3015"));
    EXPECT_EQ(detailMenu(detail(), QStringLiteral("复制派件员电话")), full);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("13800000000"));

    services.setStepsForNumber("B2", answered(stepsOf("B2", 2)));
    importAndRun("B2");
    ASSERT_NO_FATAL_FAILURE(openFrom(batchList(), 0));
    EXPECT_EQ(summary()->text(), summaryOf("B2", "中通"));
    // Known clipboard text shows that the disabled entry copies nothing.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    // With no code and no phone the menu holds a single, disabled entry.
    EXPECT_EQ(detailMenu(detail(), QStringLiteral("复制取件码")),
              (std::vector<std::pair<QString, bool>>{{QStringLiteral("复制取件码"), false}}));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));

    // The same steps answered for a batch number give the batch row the code too.
    services.setStepsForNumber("B3", answered(steps));
    importAndRun("B3");
    ASSERT_NO_FATAL_FAILURE(openFrom(batchList(), 1));
    EXPECT_EQ(summary()->text(), summaryOf("B3", "中通") + QStringLiteral(" / 取件码：8-2-3015"));
}

}  // namespace

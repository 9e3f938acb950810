/*
 * Starts the whole program in a temporary run folder, with fake tracking services and a presenter
 * that records message boxes, and checks the main window from outside: layout, fonts, page
 * switching, title drag and window buttons, the single query and its timeline, query channels, the
 * watch toggle and its indicator, the watch list against follow.db, and the order of start-up.
 * Most tests share MainWindowFixture, which places the shipped database, starts the window at a
 * fixed position and waits for the start page; tests needing their own start-up build a
 * TestProgram themselves. Input reaches the window only through the fakes, WatchStore and
 * simulated events, and results are read back from widgets found by object name, the store and the
 * controllers.
 */
#include "ui/shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "form_place.h"
#include "painted_text.h"
#include "qt_printers.h"
#include "recording_presenter.h"
#include "sqlite_write_lock.h"
#include "store/sqlite_database.h"
#include "store/watch_store.h"
#include "text/charset.h"
#include "tracking/list_columns.h"
#include "ui/desktop/window_shadow.h"
#include "ui/widgets/status_panes.h"
#include "ui/widgets/timeline_list.h"
#include "window_start.h"

namespace {

using namespace std::chrono_literals;

// Default answer set on the fakes before start, newest first; contexts are UTF-8 and tests compare
// labels against them row by row.
const std::vector<FakeStep> kFourSteps = {
    {"2024-03-04 18:20:00", "【上海市】快件已签收，签收人：前台，感谢使用中通快递"},
    {"2024-03-04 08:05:12", "【上海市】快件正在派送中，派送员：张师傅 13800000000"},
    {"2024-03-03 22:40:31", "【上海转运中心】快件已到达，下一站：上海浦东网点"},
    {"2024-03-02 16:03:09", "【杭州市】快件已揽收，揽收网点：杭州西湖网点"},
};

// Runs the event loop until `done` holds or `limit` passes; returns `done()`.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Counts the paint events a widget receives; `onPaint` runs at each, before
// the widget paints.
class PaintCounter : public QObject {
  public:
    PaintCounter(QWidget* widget, int& paints, std::function<void()> onPaint = {})
        : paints_(paints), onPaint_(std::move(onPaint)) {
        // Installed at construction, so the counter must exist before the widget is shown to see
        // its first paint.
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints_;
            if (onPaint_) onPaint_();
        }
        // Returning false lets the widget still receive and handle the paint.
        return false;
    }

  private:
    // Refers to the caller's counter, which must outlive this object.
    int& paints_;
    std::function<void()> onPaint_;
};

struct MainWindowFixture : ::testing::Test, TestProgram {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(true)); }
    void TearDown() override {
        close();
        QApplication::processEvents();
    }

    // withDatabase false leaves follow.db out of the run folder.
    void openWindow(bool withDatabase) {
        ASSERT_TRUE(runDir.isValid());
        if (withDatabase) {
            ASSERT_TRUE(placeShippedDatabase(runDir));
        }
        // Set before start so every query without a number-specific answer gets these four steps.
        services.setSteps(kFourSteps);
        MainWindowContext context = startContext(runDir, presenter, timeline);
        // The shadow goes into the context before start so the window is created with it.
        context.shadow = &shadow;
        start(startOptions(services, runDir), std::move(context));
        window->move(40, 30);
        window->show();
        showEveryPage(*window);
        ASSERT_TRUE(waitFor([this] { return controllers->query.startPageFetched(); }));
    }

    template <typename T = QWidget>
    T* control(const QString& name) const {
        // Looks up by object name anywhere under the window; a missing name records a failure
        // naming it and yields null.
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* edit() const { return control<QLineEdit>(QStringLiteral("编辑框_运单号")); }
    QLabel* summary() const { return control<QLabel>(QStringLiteral("标签_单个查询_简要")); }
    QLabel* timeTemplate() const { return control<QLabel>(QStringLiteral("标签列表时间1")); }
    QLabel* textTemplate() const { return control<QLabel>(QStringLiteral("标签列表状态")); }
    // The indicator is 图片框3; its fill tells kFollowed from kNotFollowed.
    QColor indicatorColour() const {
        return control<QLabel>(QStringLiteral("图片框3"))->palette().color(QPalette::Window);
    }
    QString indicatorCaption() const {
        return control<QLabel>(QStringLiteral("标签_特别关注"))->text();
    }

    void press(const QString& name) { QTest::mousePress(control(name), Qt::LeftButton); }
    void click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }

    // Types a number and runs 查快递 to its end.
    void query(const QString& number) {
        edit()->setText(number);
        click(QStringLiteral("超级按钮_单个查询"));
        // Returns only once the controller reports the query done, so its results can be read at
        // once.
        ASSERT_TRUE(waitFor([this] { return !controllers->query.running(); }));
    }

    std::vector<std::string> storedWaybills() {
        std::vector<std::string> waybills;
        // A list that cannot be read yields an empty vector.
        if (auto rows = store->readWatchList())
            for (const StoredWatch& row : *rows) waybills.push_back(row.waybill);
        return waybills;
    }
    // Stores the number in table 关注, as another copy of the program would.
    void storeWatched(const char* company, const std::string& number) {
        EXPECT_EQ(store->addWatch(gbk(company), number, "{}").kind, WatchChange::Done) << number;
    }
    QTreeView* watchList() const {
        return control<QTreeView>(QStringLiteral("超级列表框_关注列表"));
    }
    QString watchCell(int row, WatchColumn column) const {
        return watchList()->model()->index(row, columnIndex(column)).data().toString();
    }

    QTemporaryDir runDir;
    FakeTrackingServices services;
    RecordingPresenter presenter;
    TimelineList timeline;
    // Shown as under a compositor: the offscreen platform has none.
    WindowShadow shadow{[](const QWidget*) { return true; }};
};

// Fill of 图片框3 for a watched number and for one not watched.
const QColor kFollowed(255, 80, 128);
const QColor kNotFollowed(192, 192, 192);

TEST_F(MainWindowFixture, StartsOnTheBatchPageWithTheFormLayout) {
    EXPECT_EQ(window->size(), QSize(1000, 625));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(control<QStackedWidget>(QStringLiteral("高级选择夹1"))->currentIndex(), 0);
    // Channel 1 is checked at start.
    EXPECT_EQ(state->channel(), 1);
    EXPECT_TRUE(presenter.takeAll().empty());
    // Exactly one start-page request, whose CSRF token is kept in the shared state under its lock.
    EXPECT_EQ(services.requests(FakeRoute::StartPage).size(), 1u);
    {
        std::lock_guard lock(state->lock);
        EXPECT_EQ(state->csrfToken, services.csrfToken());
    }

    // Each name must be unique in the main window, unlike the detail window's row copies.
    const struct {
        const char* name;
        QRect place;  // relative to the parent
    } layout[] = {
        {"图片框2", {0, -3, 1000, 70}},
        {"图片框1", {12, 19, 40, 40}},
        {"透明标签_标题", {57, 25, 87, 32}},
        {"关闭", {963, 14, 29, 29}},
        {"最小化", {928, 14, 29, 29}},
        {"图片框_批量查询", {216, 22, 30, 30}},
        {"图片框_单个查询", {357, 22, 28, 28}},
        {"图片框_特别关注", {498, 14, 40, 40}},
        {"图片框_关于我们", {630, 22, 25, 25}},
        {"图片框_更新信息", {789, 22, 28, 28}},
        {"图片框_滑块", {161, 65, 140, 5}},
        {"高级选择夹1", {0, 70, 1000, 550}},
        {"状态条1", {0, 605, 1000, 20}},
        {"超级按钮_导入", {690, 6, 96, 32}},
        {"超级按钮_批量查询", {795, 6, 96, 32}},
        {"超级按钮_清空", {899, 6, 96, 32}},
        {"超级列表框_批量查询", {0, 46, 1000, 487}},
        {"标签2", {19, 57, 144, 32}},
        {"外形框_反馈文本2", {295, 24, 289, 33}},
        {"编辑框_运单号", {9, 1, 272, 31}},
        {"超级按钮_单个查询", {602, 25, 96, 32}},
        {"标签_单个查询_简要", {24, 97, 964, 19}},
        {"画板1", {16, 153, 968, 377}},
        {"图片框列表载体", {0, 0, 968, 377}},
        {"图片框3", {727, 12, 32, 32}},
        {"标签_特别关注", {759, 12, 64, 32}},
        {"超级按钮_一键追踪", {784, 6, 96, 32}},
        {"超级按钮_不再关注", {895, 6, 96, 32}},
        {"超级列表框_关注列表", {0, 46, 1000, 487}},
        {"分组框1", {16, 10, 240, 56}},
        {"查询通道_1", {8, 26, 20, 20}},
        {"标签_通道1", {34, 24, 49, 20}},
        {"查询通道_2", {80, 26, 20, 20}},
        {"标签_通道2", {106, 24, 49, 20}},
        {"查询通道_3", {153, 26, 20, 20}},
        {"标签_通道3", {179, 24, 49, 20}},
        {"标签4", {18, 68, 240, 24}},
        {"图片框4", {16, 112, 225, 247}},
        {"图片框5", {296, 112, 225, 247}},
        {"标签1", {16, 376, 504, 32}},
    };
    for (const auto& c : layout) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        const QList<QWidget*> found = window->findChildren<QWidget*>(name);
        ASSERT_EQ(found.size(), 1);
        expectPlaced(found[0], c.place);
    }

    const struct {
        const char* name;
        const char* tip;
    } tips[] = {{"关闭", "关闭"},
                {"最小化", "最小化"},
                {"图片框_批量查询", "批量查询"},
                {"图片框_单个查询", "运单详情"},
                {"图片框_特别关注", "特别关注"},
                {"图片框_更新信息", "更新信息"},
                {"图片框_关于我们", "关于我们"}};
    for (const auto& t : tips)
        EXPECT_EQ(control(QString::fromUtf8(t.name))->toolTip(), QString::fromUtf8(t.tip))
            << t.name;

    auto* bar = control(QStringLiteral("状态条1"));
    // One entry per status pane; the empty entries are panes with no text yet.
    const char* paneTexts[kStatusPaneCount] = {"状态",   "待工作", "导入数量", "", "现位置", "",
                                               "已签收", "",       "派送中",   "", "运输中", "",
                                               "异常件", "",       "待揽收",   ""};
    for (int i = 0; i < kStatusPaneCount; ++i)
        EXPECT_EQ(statusPaneText(bar, i), QString::fromUtf8(paneTexts[i])) << i;

    EXPECT_EQ(summary()->text(), QStringLiteral("运单单号、所属公司、当前状态、客服电话"));
    EXPECT_EQ(indicatorColour(), kNotFollowed);
    EXPECT_EQ(indicatorCaption(), QStringLiteral("特别关注"));
    EXPECT_TRUE(timeTemplate()->isHidden());
    EXPECT_TRUE(textTemplate()->isHidden());
    // The window at (40, 30) sized 1000 x 625 gives a shadow 5 px wider on each side: (35, 25,
    // 1010, 635).
    EXPECT_EQ(shadow.shadowOf(window.get())->geometry(), QRect(35, 25, 1010, 635));
}

// The window asks for 微软雅黑; where that family is not installed the
// texts must still come out in a font that holds the Chinese characters.
TEST_F(MainWindowFixture, TextsUseTheCjkFontThatStandsInForTheNamedFamily) {
    // Only meaningful where the named family is missing and another family must take its place.
    if (QFontDatabase::hasFamily(QStringLiteral("Microsoft YaHei")))
        GTEST_SKIP() << "the named family is installed; nothing stands in for it";
    for (const char* name : {"透明标签_标题", "标签_单个查询_简要", "编辑框_运单号",
                             "标签_特别关注", "超级按钮_单个查询"}) {
        SCOPED_TRACE(name);
        const QFont font = control(QString::fromUtf8(name))->font();
        // The font keeps the requested family name while QFontInfo reports the family actually
        // used; the character check proves that family has CJK glyphs.
        EXPECT_EQ(font.family().toStdString(), "微软雅黑");
        EXPECT_EQ(QFontInfo(font).family().toStdString(), "WenQuanYi Micro Hei");
        EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'递'));
    }
}

TEST_F(MainWindowFixture, PageIconsSwitchPagesAndSlideTheMarker) {
    // Icons are pressed, not clicked; the marker 图片框_滑块 moves to the pressed icon, its left edge
    // 161 for page 0 and 575 for page 4, at y 65 and size 140 x 5 throughout.
    const struct {
        const char* icon;
        int page;
        int markerLeft;
    } cases[] = {
        {"图片框_单个查询", 1, 302}, {"图片框_特别关注", 2, 443}, {"图片框_关于我们", 4, 575},
        {"图片框_更新信息", 3, 755}, {"图片框_批量查询", 0, 161}, {"图片框_关于我们", 4, 575},
    };
    auto* pages = control<QStackedWidget>(QStringLiteral("高级选择夹1"));
    auto* marker = control(QStringLiteral("图片框_滑块"));
    const QPoint windowAt = window->pos();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        press(QString::fromUtf8(c.icon));
        EXPECT_EQ(pages->currentIndex(), c.page);
        EXPECT_EQ(marker->geometry(), QRect(c.markerLeft, 65, 140, 5));
    }
    // Pressing an icon must not start a window drag.
    EXPECT_EQ(window->pos(), windowAt);
}

TEST_F(MainWindowFixture, DraggingTheTitleMovesTheWindowAndItsShadow) {
    QWidget* title = control(QStringLiteral("透明标签_标题"));
    const QPoint start = window->pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(title, QPoint(70, 50));
    // Press at (10, 10) and release at (70, 50): the window moves by the difference (60, 40) and
    // the shadow stays 5 px up and left of it.
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(70, 50));
    EXPECT_EQ(window->pos(), start + QPoint(60, 40));
    EXPECT_EQ(shadow.shadowOf(window.get())->position(), window->pos() - QPoint(5, 5));
}

TEST_F(MainWindowFixture, CloseButtonEndsTheEventLoop) {
    // The click is queued so it runs inside exec below; the guard ends the loop with 7 after 10 s,
    // so a close button that does nothing fails the check instead of hanging the test.
    QTimer::singleShot(0, window.get(), [this] { click(QStringLiteral("关闭")); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainWindowFixture, MinimiseButtonMinimisesAndHidesTheShadow) {
    // The fixture's shadow predicate makes the shadow visible before minimising.
    ASSERT_TRUE(shadow.shadowOf(window.get())->isVisible());
    click(QStringLiteral("最小化"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(shadow.shadowOf(window.get())->isVisible());
}

TEST_F(MainWindowFixture, WatchIconReloadsTheList) {
    QTreeView* list = watchList();
    const QAbstractItemModel* rows = list->model();
    press(QStringLiteral("图片框_特别关注"));
    // The first press loads the still empty table.
    EXPECT_EQ(rows->rowCount(), 0);
    storeWatched("中通快递", "ZT100");
    storeWatched("圆通速递", "YT200");
    EXPECT_TRUE(presenter.takeAll().empty());
    // Rows written to follow.db stay out of the list until the icon is pressed again.
    EXPECT_EQ(rows->rowCount(), 0);
    press(QStringLiteral("图片框_特别关注"));
    ASSERT_EQ(rows->rowCount(), 2);
    // Serial numbers count from 1 in list order.
    EXPECT_EQ(watchCell(1, WatchColumn::Serial), QStringLiteral("2"));
    EXPECT_EQ(watchCell(1, WatchColumn::Company), QStringLiteral("圆通速递"));
    EXPECT_EQ(watchCell(1, WatchColumn::Waybill), QStringLiteral("YT200"));
    // A stored history of {} has no latest step, so the cell holds a single space.
    EXPECT_EQ(watchCell(1, WatchColumn::LatestStep), QStringLiteral(" "));
    EXPECT_EQ(rows->headerData(columnIndex(WatchColumn::LatestStep), Qt::Horizontal),
              QStringLiteral("运单状态"));
    // 运单状态 takes what the other columns leave, so none is out of view.
    int widths = 0;
    // The column widths add up to the viewport width: the last column fills what the others leave.
    for (int c = 0; c < rows->columnCount(); ++c) widths += list->columnWidth(c);
    EXPECT_EQ(widths, list->viewport()->width());
}

TEST_F(MainWindowFixture, ChannelButtonsAndLabelsKeepOneChannelChecked) {
    const struct {
        const char* control;
        bool isLabel;
        int channel;
    } cases[] = {
        {"标签_通道3", true, 3},  {"查询通道_2", false, 2}, {"查询通道_2", false, 2},
        {"标签_通道1", true, 1},  {"查询通道_3", false, 3}, {"标签_通道2", true, 2},
        {"查询通道_1", false, 1},
    };
    // Shows the page that holds the channel controls.
    press(QStringLiteral("图片框_关于我们"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const QString name = QString::fromUtf8(c.control);
        // Labels are pressed and buttons clicked; clicking the already checked 查询通道_2 again must
        // leave it checked rather than uncheck it.
        c.isLabel ? press(name) : click(name);
        EXPECT_EQ(state->channel(), c.channel);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(control<QAbstractButton>(QStringLiteral("查询通道_%1").arg(n))->isChecked(),
                      n == c.channel)
                << n;
    }
}

TEST_F(MainWindowFixture, SingleQueryFillsTheTimelineAndTheCaption) {
    query(QStringLiteral("ZT7001"));
    EXPECT_TRUE(presenter.takeAll().empty());
    // The fake's four steps appear newest first, row 1 at the top.
    ASSERT_EQ(timeline.rowCount(), 4);
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        QLabel* time = timeline.rowLabel(timeTemplate(), r);
        QLabel* text = timeline.rowLabel(textTemplate(), r);
        EXPECT_EQ(time->text(),
                  QString::fromStdString(kFourSteps[static_cast<std::size_t>(r - 1)].time));
        EXPECT_EQ(text->text(),
                  QString::fromUtf8(kFourSteps[static_cast<std::size_t>(r - 1)].context.c_str()));
        // Rows are 136 px apart: row 4's time label sits at y 12 + 408 = 420 and its text at 50 +
        // 408 = 458.
        EXPECT_EQ(time->geometry(), QRect(171, 12 + 136 * (r - 1), 189, 32));
        EXPECT_EQ(text->geometry(), QRect(171, 50 + 136 * (r - 1), 550, 83));
        EXPECT_FALSE(time->isHidden());
        EXPECT_FALSE(text->isHidden());
    }
    // The company is the text channel 1 returns, shorter than what channel 2 returns below.
    EXPECT_EQ(summary()->text(), QStringLiteral("运单号：ZT7001 / 快递公司：中通"));
    // The kept history is GBK JSON whose first entry is the newest step.
    const std::string& history = controllers->query.historyText();
    EXPECT_TRUE(
        fromGbk(history).startsWith(QStringLiteral("{\"r\":[{\"time\":\"2024-03-04 18:20:00\"")))
        << history;
    EXPECT_EQ(services.requests(FakeRoute::TrackingQuery).size(), 1u);
    // Channel 1 uses only the TrackingQuery route.
    EXPECT_TRUE(services.requests(FakeRoute::TrackingApi).empty());

    services.setStepsForNumber("ZT7002", {kFourSteps[3]});
    query(QStringLiteral("ZT7002"));
    EXPECT_EQ(timeline.rowCount(), 1);
    // A shorter history hides the copies left from the longer one and rowCount drops to 1.
    EXPECT_TRUE(timeline.rowLabel(timeTemplate(), 2)->isHidden());
    EXPECT_EQ(timeline.rowLabel(timeTemplate(), 1)->text(), QStringLiteral("2024-03-02 16:03:09"));
}

// Also writes the picture of the page as timeline-four-steps.png into the
// folder named by UI_SCREENSHOT_DIR, when that is set.
TEST_F(MainWindowFixture, FourStepsArePaintedAsBadgesWithTexts) {
    press(QStringLiteral("图片框_单个查询"));
    query(QStringLiteral("ZT7001"));
    ASSERT_EQ(timeline.rowCount(), 4);
    const QImage picture = window->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(1000, 625));
    // Canvas origin in window coordinates: the page stack at y 70 plus 画板1 at (16, 153).
    const QPoint canvas(16, 70 + 153);
    for (int r = 0; r < 3; ++r) {
        // 3 px inside each of the first three time labels lies the orange badge fill; row 0's
        // point is (16 + 174, 223 + 15) = (190, 238).
        const QPoint badgeCorner = canvas + QPoint(171 + 3, 12 + 136 * r + 3);
        EXPECT_EQ(picture.pixelColor(badgeCorner), QColor(255, 128, 0)) << r;
    }
    // A point left of the labels shows the canvas's white.
    EXPECT_EQ(picture.pixelColor(canvas + QPoint(100, 100)), QColor(255, 255, 255));
    const QString folder = qEnvironmentVariable("UI_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("timeline-four-steps.png"))));
    }
}

TEST_F(MainWindowFixture, TheCheckedChannelButtonPicksTheService) {
    // Channel 3 is chosen through its label on the page with the channel controls.
    press(QStringLiteral("图片框_关于我们"));
    press(QStringLiteral("标签_通道3"));
    query(QStringLiteral("ZT7003"));
    // Channel 3 goes to the ExpressApi route; TrackingQuery, channel 1's route, is untouched.
    EXPECT_EQ(services.requests(FakeRoute::ExpressApi).size(), 1u);
    EXPECT_TRUE(services.requests(FakeRoute::TrackingQuery).empty());
    EXPECT_EQ(timeline.rowCount(), 4);

    click(QStringLiteral("查询通道_2"));
    query(QStringLiteral("ZT7004"));
    EXPECT_EQ(services.requests(FakeRoute::TrackingApi).size(), 1u);
    // Channel 2 goes to TrackingApi and returns the company text in full, unlike channel 1.
    EXPECT_EQ(summary()->text(), QStringLiteral("运单号：ZT7004 / 快递公司：中通快递"));
}

TEST_F(MainWindowFixture, FailedQueryShowsTheChannelMessageAndKeepsTheCaption) {
    click(QStringLiteral("查询通道_2"));
    query(QStringLiteral("ZT7005"));
    const QString caption = summary()->text();
    const std::string history = controllers->query.historyText();
    ASSERT_EQ(timeline.rowCount(), 4);

    // An API code the channel reports as an error gives a message box, leaving the caption, kept
    // history and rows of the previous query untouched.
    services.setApiCode("5001");
    query(QStringLiteral("ZT7006"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("接口冷却中！"),
                                          QStringLiteral("查询失败"), MessageIcon::Error}}));
    EXPECT_EQ(summary()->text(), caption);
    EXPECT_EQ(controllers->query.historyText(), history);
    EXPECT_EQ(timeline.rowCount(), 4);

    click(QStringLiteral("查询通道_1"));
    services.setFault(FakeRoute::TrackingQuery, FakeFault::HttpError);
    query(QStringLiteral("ZT7007"));
    // An HTTP error on channel 1 gives an error box with empty text under the same title.
    EXPECT_EQ(
        presenter.takeAll(),
        (std::vector<ShownMessage>{{QString(), QStringLiteral("查询失败"), MessageIcon::Error}}));
    EXPECT_EQ(summary()->text(), caption);
}

// Company names and step texts come from the services: a caption that looks
// like markup is painted character for character, not rendered.
TEST_F(MainWindowFixture, ServiceTextsArePaintedAsWritten) {
    press(QStringLiteral("图片框_单个查询"));
    click(QStringLiteral("查询通道_2"));
    // Both the company name and the step text look like markup.
    services.setCompanyName("<i>Yunda</i>");
    services.setStepsForNumber("YD7011", {{"2024-03-04 18:20:00", "<b>signed</b>"}});
    query(QStringLiteral("YD7011"));
    ASSERT_EQ(timeline.rowCount(), 1);
    QLabel* step = timeline.rowLabel(textTemplate(), 1);
    ASSERT_EQ(step->text(), QStringLiteral("<b>signed</b>"));
    ASSERT_EQ(summary()->text(), QStringLiteral("运单号：YD7011 / 快递公司：<i>Yunda</i>"));
    for (QLabel* label : {step, summary()}) {
        SCOPED_TRACE(label->text().toStdString());
        // Rendered as markup, the painted text would end well short of the literal string's width;
        // the check allows 4 px.
        EXPECT_GE(paintedRightEdge(label),
                  label->fontMetrics().horizontalAdvance(label->text()) - 4);
    }
}

// Blanks alone are no number: cleaned as the import cleans a line, nothing
// is left of them.
TEST_F(MainWindowFixture, EmptyNumberAsksForOneAndQueriesNothing) {
    // Drops the start-page request so the final check sees any request at all.
    services.clearRequests();
    // Empty, three ASCII spaces, and a tab with an ideographic space: each is cleaned to nothing.
    for (const QString& typed : {QString(), QStringLiteral("   "), QStringLiteral("\t\u3000")}) {
        query(typed);
        EXPECT_EQ(
            presenter.takeAll(),
            (std::vector<ShownMessage>{{QStringLiteral("请输入运单号后，再进行查询！"),
                                        QStringLiteral("查快递"), MessageIcon::Information}}));
    }
    EXPECT_TRUE(services.allRequests().empty());
}

TEST_F(MainWindowFixture, WatchToggleAddsThenRemovesTheNumber) {
    query(QStringLiteral("ZT7008"));
    // Both 图片框3 and 标签_特别关注 toggle; adding stores the number with the query's history and company
    // text.
    press(QStringLiteral("图片框3"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("保存关注记录成功！"),
                                          QStringLiteral("增加关注"), MessageIcon::Information}}));
    EXPECT_EQ(indicatorColour(), kFollowed);
    EXPECT_EQ(indicatorCaption(), QStringLiteral("已关注"));
    EXPECT_EQ(storedWaybills(), std::vector<std::string>{"ZT7008"});
    EXPECT_EQ(store->readStoredHistory("ZT7008"), controllers->query.historyText());
    EXPECT_EQ(fromGbk(store->readWatchList()->at(0).company), QStringLiteral("中通"));

    // A second press, on the caption, removes the record.
    press(QStringLiteral("标签_特别关注"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("删除关注记录成功！"),
                                          QStringLiteral("删除关注"), MessageIcon::Information}}));
    EXPECT_EQ(indicatorColour(), kNotFollowed);
    EXPECT_EQ(indicatorCaption(), QStringLiteral("特别关注"));
    EXPECT_TRUE(storedWaybills().empty());

    // With the box empty the toggle refuses with a question box and changes nothing.
    edit()->clear();
    press(QStringLiteral("图片框3"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("您还未查询运单号，无法进行保存关注！"),
                                          QStringLiteral("特别关注"), MessageIcon::Question}}));
    EXPECT_EQ(indicatorColour(), kNotFollowed);
}

TEST_F(MainWindowFixture, LostFocusShowsWhetherTheNumberIsWatched) {
    storeWatched("中通快递", "ZT7009");
    // The third case wraps the number in blanks and full-width letters, cleaned to ZT7009 before
    // the lookup; an empty box is never watched.
    const struct {
        const char* typed;
        QColor colour;
        const char* caption;
    } cases[] = {{"ZT7009", kFollowed, "已关注"},
                 {"ZT7008", kNotFollowed, "特别关注"},
                 {" ＺＴ7009\t", kFollowed, "已关注"},  // the number its import would give
                 {"", kNotFollowed, "特别关注"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit()->setText(QString::fromUtf8(c.typed));
        // A sent focus-out event triggers the lookup as a real loss of focus would, without moving
        // the focus.
        QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(), &lost);
        EXPECT_EQ(indicatorColour(), c.colour);
        EXPECT_EQ(indicatorCaption(), QString::fromUtf8(c.caption));
    }
}

// The indicator describes the number in the box at every moment: typing
// another number looks it up without the box losing the focus, and so does
// the end of a query started with Enter (the number may have been watched
// meanwhile, as another copy of the program would).
TEST_F(MainWindowFixture, TheIndicatorFollowsTheNumberInTheBox) {
    storeWatched("中通快递", "ZT7010");
    // setText alone looks the number up, with no change of focus.
    edit()->setText(QStringLiteral("ZT7010"));
    EXPECT_EQ(indicatorCaption(), QStringLiteral("已关注"));
    edit()->setText(QStringLiteral("ZT7011"));
    EXPECT_EQ(indicatorColour(), kNotFollowed);
    EXPECT_EQ(indicatorCaption(), QStringLiteral("特别关注"));

    // The toggle acts on the number in the box, ZT7011, though it was never queried.
    press(QStringLiteral("标签_特别关注"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("保存关注记录成功！"),
                                          QStringLiteral("增加关注"), MessageIcon::Information}}));
    EXPECT_EQ(storedWaybills(), (std::vector<std::string>{"ZT7010", "ZT7011"}));

    edit()->setText(QStringLiteral("ZT7012"));
    ASSERT_EQ(indicatorCaption(), QStringLiteral("特别关注"));
    // Watched behind the window's back after the lookup, so only the lookup at the query's end can
    // notice it.
    storeWatched("中通快递", "ZT7012");
    edit()->setFocus();
    // Enter starts the query as the query button would.
    QTest::keyClick(edit(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return !controllers->query.running(); }));
    EXPECT_EQ(indicatorColour(), kFollowed);
    EXPECT_EQ(indicatorCaption(), QStringLiteral("已关注"));
    press(QStringLiteral("标签_特别关注"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("删除关注记录成功！"),
                                          QStringLiteral("删除关注"), MessageIcon::Information}}));
    // The press after the query deleted the record stored from outside.
    EXPECT_FALSE(store->isWatched("ZT7012"));
}

// Another program holds follow.db exclusively: showing the watch tab keeps
// the rows it had and says once why it could not read the list.
TEST_F(MainWindowFixture, AWatchListThatCannotBeReadStaysAsItWasAndSaysWhy) {
    const QAbstractItemModel* rows = watchList()->model();
    storeWatched("中通快递", "ZT1");
    storeWatched("中通快递", "ZT2");
    press(QStringLiteral("图片框_特别关注"));
    ASSERT_EQ(rows->rowCount(), 2);

    // SqliteWriteLock holds follow.db until released, so the next read through the icon fails.
    SqliteWriteLock lock(
        QFile::encodeName(runDir.filePath(QStringLiteral("follow.db"))).toStdString(), true);
    ASSERT_TRUE(lock.locked());
    press(QStringLiteral("图片框_特别关注"));
    // The list keeps its two rows and a single box carries the SQLite error text.
    EXPECT_EQ(rows->rowCount(), 2);
    const std::vector<ShownMessage> shown = presenter.takeAll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("特别关注"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("关注列表未能读取，显示的仍是上次读取的列表：database is locked"));

    // Once released, a new record appears on the next reload and no box is shown.
    lock.release();
    storeWatched("中通快递", "ZT3");
    press(QStringLiteral("图片框_特别关注"));
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_TRUE(presenter.takeAll().empty());
}

TEST_F(MainWindowFixture, UnwatchNeedsASelectedRowAndReloadsTheList) {
    QTreeView* list = watchList();
    storeWatched("中通快递", "ZT1");
    storeWatched("中通快递", "ZT2");
    press(QStringLiteral("图片框_特别关注"));
    // With no row selected: a warning, and both rows stay.
    click(QStringLiteral("超级按钮_不再关注"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("请选中需要取消关注的运单号！"),
                                          QStringLiteral("不再关注"), MessageIcon::Warning}}));
    ASSERT_EQ(list->model()->rowCount(), 2);

    // Selecting row 0 (ZT1) and unwatching removes it from follow.db and reloads the list,
    // renumbering ZT2 as 1.
    list->setCurrentIndex(list->model()->index(0, 0));
    click(QStringLiteral("超级按钮_不再关注"));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{{QStringLiteral("删除关注记录成功！"),
                                          QStringLiteral("删除关注"), MessageIcon::Information}}));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(watchCell(0, WatchColumn::Serial), QStringLiteral("1"));
    EXPECT_EQ(watchCell(0, WatchColumn::Waybill), QStringLiteral("ZT2"));
    EXPECT_EQ(storedWaybills(), std::vector<std::string>{"ZT2"});
}

// Returns true when the window thread's event loop runs a timer started
// now, within the limit.
bool eventLoopRuns() {
    bool ran = false;
    // The zero timer can fire only if nothing blocks the window thread's event loop for the whole
    // wait.
    QTimer::singleShot(0, [&ran] { ran = true; });
    return waitFor([&ran] { return ran; });
}

// The services hold the answer until told: whatever the machine's speed,
// the query is still going while the window is used.
TEST_F(MainWindowFixture, StaysResponsiveWhileAQueryWaits) {
    services.holdAnswers(true);
    edit()->setText(QStringLiteral("ZT7010"));
    click(QStringLiteral("超级按钮_单个查询"));
    EXPECT_TRUE(controllers->query.running());
    // The query button stays disabled while a query runs.
    EXPECT_FALSE(control(QStringLiteral("超级按钮_单个查询"))->isEnabled());
    // Waiting until the Detection request arrives puts the query in flight before the window is
    // used.
    ASSERT_TRUE(waitFor([this] { return !services.requests(FakeRoute::Detection).empty(); }));
    EXPECT_TRUE(eventLoopRuns());
    press(QStringLiteral("图片框_关于我们"));
    EXPECT_EQ(control<QStackedWidget>(QStringLiteral("高级选择夹1"))->currentIndex(), 4);
    EXPECT_TRUE(eventLoopRuns());
    EXPECT_TRUE(controllers->query.running());
    services.holdAnswers(false);
    // A longer limit than the default, since the held requests only now go on.
    ASSERT_TRUE(waitFor([this] { return !controllers->query.running(); }, 20s));
    EXPECT_TRUE(control(QStringLiteral("超级按钮_单个查询"))->isEnabled());
    EXPECT_EQ(timeline.rowCount(), 4);
}

// The real box takes the focus from the waybill box while it is up. Losing
// the focus to it must not look the number up again: the indicator keeps
// what the toggle gave it although the statement failed.
TEST(MainWindowWatchToggle, FailedSaveOrDeleteKeepsTheToggledIndicator) {
    // Each case installs a trigger that aborts either the insert or the delete on table 关注, and
    // expects the toggled indicator together with an error box.
    const struct {
        const char* trigger;
        bool storedBefore;
        QColor colour;
        const char* caption;
        ShownMessage box;
    } cases[] = {
        {"create trigger refuse before insert on 关注 begin select raise(abort, 'full'); end",
         false,
         kFollowed,
         "已关注",
         {QStringLiteral("保存关注记录失败，请联系管理员查看！"), QStringLiteral("增加关注"),
          MessageIcon::Error}},
        {"create trigger refuse before delete on 关注 begin select raise(abort, 'locked'); end",
         true,
         kNotFollowed,
         "特别关注",
         {QStringLiteral("删除关注记录失败，请联系管理员查看！"), QStringLiteral("删除关注"),
          MessageIcon::Error}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // A fresh run folder and program per case, so one case's trigger never reaches the next.
        QTemporaryDir runDir;
        ASSERT_TRUE(placeShippedDatabase(runDir));
        FakeTrackingServices services;
        FocusTakingPresenter presenter;
        TimelineList timeline;
        TestProgram program;
        program.start(startOptions(services, runDir), startContext(runDir, presenter, timeline));
        MainWindow& window = *program.window;
        WatchStore& store = *program.store;
        window.show();
        ASSERT_TRUE(waitFor([&program] { return program.controllers->query.startPageFetched(); }));

        // showPage(1) builds the page holding the waybill box and the indicator.
        window.showPage(1);
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("编辑框_运单号"));
        auto* box = window.findChild<QLabel*>(QStringLiteral("图片框3"));
        auto* label = window.findChild<QLabel*>(QStringLiteral("标签_特别关注"));
        edit->setText(QStringLiteral("ZT9001"));
        window.activateWindow();
        edit->setFocus();
        ASSERT_TRUE(waitFor([edit] { return edit->hasFocus(); }));
        // For the delete case the number is stored first through the toggle, and the test waits
        // until the waybill box has the focus again before going on.
        if (c.storedBefore) {
            QTest::mousePress(box, Qt::LeftButton);
            ASSERT_TRUE(store.isWatched("ZT9001"));
            ASSERT_TRUE(waitFor([edit] { return edit->hasFocus(); }));
        }
        // Another program gives follow.db a trigger that refuses the change.
        SqliteDatabase other;
        // A second connection, opened beside the program's, writes the trigger into follow.db.
        ASSERT_TRUE(other.open(
            QFile::encodeName(runDir.filePath(QStringLiteral("follow.db"))).toStdString()));
        bool prepared = false;
        SqliteStatement refuse = other.prepare(gbk(c.trigger), prepared);
        ASSERT_TRUE(prepared);
        // 101 is SQLite's SQLITE_DONE: the statement ran to its end.
        ASSERT_EQ(refuse.step(), 101);
        refuse.finalize();
        other.close();
        // Clears the boxes from the first toggle so only the failing one is checked.
        presenter.takeAll();
        const int boxesBefore = presenter.boxesThatTookTheFocus;

        QTest::mousePress(box, Qt::LeftButton);
        EXPECT_EQ(presenter.takeAll(), std::vector<ShownMessage>{c.box});
        // The failure box took the focus once; when the focus comes back to the waybill box the
        // indicator must not be looked up again.
        EXPECT_EQ(presenter.boxesThatTookTheFocus, boxesBefore + 1);
        EXPECT_TRUE(waitFor([edit] { return edit->hasFocus(); }));
        EXPECT_EQ(box->palette().color(QPalette::Window), c.colour);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        // The refused statement leaves follow.db as it was.
        EXPECT_EQ(store.isWatched("ZT9001"), c.storedBefore);
    }
}

TEST(MainWindowStart, SlowStartPageDoesNotHoldTheWindow) {
    QTemporaryDir runDir;
    ASSERT_TRUE(placeShippedDatabase(runDir));
    FakeTrackingServices services;
    // The start page gets no answer until released, so everything below runs with it outstanding.
    services.holdAnswers(true);
    RecordingPresenter presenter;
    TimelineList timeline;
    TestProgram program;
    program.start(startOptions(services, runDir), startContext(runDir, presenter, timeline));
    MainWindow& window = *program.window;
    const SingleQueryController& query = program.controllers->query;
    window.show();
    window.showPage(1);
    // The timeline's capacity is known once page 1 is shown, without the start page.
    EXPECT_EQ(timeline.capacityLines(), 239);
    ASSERT_TRUE(waitFor([&services] { return !services.requests(FakeRoute::StartPage).empty(); }));

    // follow.db is usable and the watch list loads before the start page has come back.
    EXPECT_EQ(program.store->addWatch(gbk("中通快递"), "ZT8001", "{}").kind, WatchChange::Done);
    EXPECT_TRUE(program.store->isWatched("ZT8001"));
    QTest::mousePress(window.findChild<QWidget*>(QStringLiteral("图片框_特别关注")),
                      Qt::LeftButton);
    EXPECT_EQ(
        window.findChild<QTreeView*>(QStringLiteral("超级列表框_关注列表"))->model()->rowCount(),
        1);
    EXPECT_TRUE(eventLoopRuns());
    EXPECT_FALSE(query.startPageFetched());
    services.holdAnswers(false);
    ASSERT_TRUE(waitFor([&query] { return query.startPageFetched(); }));
    // The token from the late start page is kept in the shared state.
    std::lock_guard lock(program.state->lock);
    EXPECT_EQ(program.state->csrfToken, services.csrfToken());
}

// Loading the network library would hold the first frame back, so the
// start page is asked for only once the window has been painted; follow.db
// is read then too. The first frame shows 批量查询 alone: the other pages,
// and the pictures of 关于我们, wait until they are first shown.
TEST(MainWindowStart, StartPageIsAskedForOnceTheWindowIsPainted) {
    QTemporaryDir runDir;
    ASSERT_TRUE(placeShippedDatabase(runDir));
    FakeTrackingServices services;
    RecordingPresenter presenter;
    TimelineList timeline;
    TestProgram program;
    {
        // Stored and closed before start, so the list can only come from the read made after the
        // first paint.
        WatchStore earlier;
        earlier.open(QFile::encodeName(runDir.path()).toStdString());
        ASSERT_EQ(earlier.addWatch(gbk("中通快递"), "ZT8002", "{}").kind, WatchChange::Done);
    }
    program.start(startOptions(services, runDir), startContext(runDir, presenter, timeline));
    MainWindow& window = *program.window;
    const auto& watched = program.controllers->watch.model();
    int paints = 0;
    int paintsWhenAsked = -1;
    bool waitedAtFirstPaint = false;
    // At the first paint: no start-page request yet, an empty watch model, and none of the lazily
    // built children.
    PaintCounter counter(&window, paints, [&] {
        if (paints == 1)
            waitedAtFirstPaint =
                services.requests(FakeRoute::StartPage).empty() && watched.rowCount() == 0 &&
                !window.findChild<QLabel*>(QStringLiteral("图片框4")) &&
                !window.findChild<QLineEdit*>(QStringLiteral("编辑框_运单号")) &&
                !window.findChild<QTreeView*>(QStringLiteral("超级列表框_关注列表"));
    });
    window.show();
    // Notes how many paints had happened when the start-page request was first seen; at least one
    // must come before it.
    ASSERT_TRUE(waitFor([&] {
        if (paintsWhenAsked < 0 && !services.requests(FakeRoute::StartPage).empty())
            paintsWhenAsked = paints;
        return program.controllers->query.startPageFetched();
    }));
    EXPECT_TRUE(waitedAtFirstPaint);
    EXPECT_GE(paintsWhenAsked, 1);
    EXPECT_EQ(watched.rowCount(), 1);
    // A further paint after the request must not ask for the start page again.
    window.update();
    ASSERT_TRUE(waitFor([&] { return paints > paintsWhenAsked; }));
    EXPECT_EQ(services.requests(FakeRoute::StartPage).size(), 1u);

    // Showing page 3 builds 图片框4 with its picture loaded.
    window.showPage(3);
    const auto* picture = window.findChild<QLabel*>(QStringLiteral("图片框4"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_TRUE(picture->isVisible());
}

// Each way of showing a page builds it first, with its names for screen
// readers and its place in the Tab order: the icons, Ctrl+1 to Ctrl+5 and
// Ctrl+Tab.
TEST(MainWindowStart, EveryWayOfShowingAPageBuildsIt) {
    QTemporaryDir runDir;
    ASSERT_TRUE(placeShippedDatabase(runDir));
    FakeTrackingServices services;
    RecordingPresenter presenter;
    TimelineList timeline;
    TestProgram program;
    program.start(startOptions(services, runDir), startContext(runDir, presenter, timeline));
    MainWindow& window = *program.window;
    window.show();
    window.activateWindow();
    // Key shortcuts reach the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto shownPage = [&window] {
        const auto* pages = window.findChild<QStackedWidget*>(QStringLiteral("高级选择夹1"));
        return pages->currentWidget();
    };

    // Ctrl+2 builds and shows the page with the waybill box, its accessible name and a Tab order
    // leading on to the query button.
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    auto* edit = window.findChild<QLineEdit*>(QStringLiteral("编辑框_运单号"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("运单号"));
    EXPECT_EQ(edit->nextInFocusChain()->objectName(), QStringLiteral("超级按钮_单个查询"));
    EXPECT_EQ(timeline.capacityLines(), 239);

    // Ctrl+Tab goes on to the next page, which holds the watch list.
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    auto* list = window.findChild<QTreeView*>(QStringLiteral("超级列表框_关注列表"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->accessibleName(), QStringLiteral("特别关注列表"));

    QTest::mousePress(window.findChild<QWidget*>(QStringLiteral("图片框_关于我们")),
                      Qt::LeftButton);
    auto* channel = window.findChild<QWidget*>(QStringLiteral("查询通道_1"));
    ASSERT_NE(channel, nullptr);
    // The channel button's grandparent is the page now shown.
    EXPECT_EQ(shownPage(), channel->parentWidget()->parentWidget());
    EXPECT_EQ(channel->accessibleName(), QStringLiteral("查询通道 1"));

    QTest::keyClick(&window, Qt::Key_5, Qt::ControlModifier);
    const QWidget* update = shownPage();
    // The page Ctrl+5 shows fills its background white.
    EXPECT_EQ(update->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(update->autoFillBackground());
    QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
    // Ctrl+1 returns to the page that directly holds the batch list.
    EXPECT_EQ(shownPage(),
              window.findChild<QTreeView*>(QStringLiteral("超级列表框_批量查询"))->parentWidget());
}

TEST(MainWindowStart, MissingDatabaseIsReportedAndStartUpGoesOn) {
    QTemporaryDir emptyDir;
    FakeTrackingServices services;
    RecordingPresenter presenter;
    TimelineList timeline;
    TestProgram program;
    // emptyDir holds no follow.db; start-up reports that once and goes on.
    program.start(startOptions(services, emptyDir), startContext(emptyDir, presenter, timeline));
    ASSERT_TRUE(waitFor([&program] { return program.controllers->query.startPageFetched(); }));
    EXPECT_EQ(presenter.takeAll(),
              (std::vector<ShownMessage>{
                  {QStringLiteral("目录下缺少数据库文件，您将无法进行保存关注记录！"),
                   QStringLiteral("特别关注"), MessageIcon::Error}}));
    // The program does not create the missing file.
    EXPECT_FALSE(QFile::exists(QDir(emptyDir.path()).filePath(QStringLiteral("follow.db"))));
    program.window->showPage(1);
    // Page 1 still builds and lays out its timeline.
    EXPECT_EQ(timeline.capacityLines(), 239);
    EXPECT_EQ(program.state->channel(), 1);
}

}  // namespace

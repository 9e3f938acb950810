/*
 * Tests how TimelineList turns two template labels on a carrier widget into a scrolling list of
 * labelled rows. The fixture prepares it in a fixed order: attach the carrier, add templates,
 * complete them, then build; rows are then filled through showHistory or addRows. The rows are 136
 * px apart, which is the templates' 121 px span (12 to 133) plus 15. The carrier is at least as
 * tall as the view, and grows to the row count times 136 plus the first template's top. Wheel
 * events, a scroll bar and refills move the carrier's y within those bounds.
 */
#include "ui/widgets/timeline_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>

namespace {

// Gives prefix1 through prefixn; n of zero or less gives an empty vector.
std::vector<std::string> numbered(const char* prefix, int n) {
    std::vector<std::string> texts;
    for (int i = 1; i <= n; ++i) texts.push_back(prefix + std::to_string(i));
    return texts;
}

// A canvas with a carrier and two templates laid out as the main window's
// timeline (time at (171,12) 189x32, text at (171,50) 550x83, canvas 968x377)
// or as the detail window's (at (16,8) and (16,56), 592x712).
struct TimelineFixture : ::testing::Test {
    // The carrier fills the canvas at its origin, and the templates are its children; the canvas
    // owns all of them, so the raw pointers below never own anything.
    void makeList(QRect canvasRect, QRect timeRect, QRect textRect, bool keepVisibility = false) {
        canvas = std::make_unique<QWidget>();
        canvas->setGeometry(canvasRect);
        carrier = new QWidget(canvas.get());
        carrier->setGeometry(0, 0, canvasRect.width(), canvasRect.height());
        timeLabel = new QLabel(QStringLiteral("时间"), carrier);
        timeLabel->setGeometry(timeRect);
        textLabel = new QLabel(QStringLiteral("快件站点信息"), carrier);
        textLabel->setGeometry(textRect);
        list.attachCarrier(carrier, keepVisibility);
        list.addTemplate(timeLabel);
        list.addTemplate(textLabel);
        list.completeTemplates(0);
    }
    void makeMainList() {
        makeList({0, 0, 968, 377}, {171, 12, 189, 32}, {171, 50, 550, 83});
        list.build(0, 15, 20);
    }
    // Sends n times and n texts at once, numbered in step so that row r shows Tr and Cr.
    void fill(int n) {
        showHistory(list, timeLabel, textLabel, numbered("T", n), numbered("C", n));
    }
    // Only the angle delta is set, with a zero pixel delta, and the event goes straight to the
    // carrier at (5,5) inside it.
    void wheel(int delta, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        const QPointF at(5, 5);
        QWheelEvent event(at, carrier->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(carrier, &event);
    }
    // findChildren searches recursively, so the hidden templates are counted with the row copies.
    int carrierLabelCount() const {
        return static_cast<int>(carrier->findChildren<QLabel*>().size());
    }

    // Declared before canvas, so the widgets are destroyed first and the list afterwards.
    TimelineList list;
    std::unique_ptr<QWidget> canvas;
    QWidget* carrier = nullptr;
    QLabel* timeLabel = nullptr;
    QLabel* textLabel = nullptr;
};

TEST_F(TimelineFixture, RowsAreCopiesAtTheRowPitchWithTheGivenTexts) {
    makeMainList();
    EXPECT_TRUE(timeLabel->isHidden());
    EXPECT_TRUE(textLabel->isHidden());
    EXPECT_EQ(list.capacityLines(), 239);
    fill(3);
    ASSERT_EQ(list.rowCount(), 3);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        QLabel* time = list.rowLabel(timeLabel, r);
        QLabel* text = list.rowLabel(textLabel, r);
        ASSERT_TRUE(time && text);
        EXPECT_EQ(time->geometry(), QRect(171, 12 + 136 * (r - 1), 189, 32));
        EXPECT_EQ(text->geometry(), QRect(171, 50 + 136 * (r - 1), 550, 83));
        EXPECT_EQ(time->text(), QStringLiteral("T%1").arg(r));
        EXPECT_EQ(text->text(), QStringLiteral("C%1").arg(r));
        EXPECT_FALSE(time->isHidden());
        EXPECT_EQ(time->parentWidget(), carrier);
    }
    EXPECT_EQ(list.rowLabel(timeLabel, 3)->y(), 284);
}

TEST_F(TimelineFixture, CarrierHeightFollowsTheRowCount) {
    makeMainList();
    const struct {
        int rows;
        int height;
    } cases[] = {{0, 377}, {1, 377}, {2, 377}, {3, 420}, {6, 828}, {10, 1372}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        fill(c.rows);
        EXPECT_EQ(list.rowCount(), c.rows);
        EXPECT_EQ(carrier->height(), c.height);
        EXPECT_EQ(carrier->width(), 968);
    }
}

TEST_F(TimelineFixture, CapacityStopsAt239Rows) {
    makeMainList();
    // One row more than capacity, so the last one is dropped.
    fill(240);
    EXPECT_EQ(list.rowCount(), 239);
    EXPECT_EQ(list.rowLabel(timeLabel, 239)->y(), 12 + 136 * 238);
    // Row labels exist only up to capacity; asking beyond that gives null.
    EXPECT_EQ(list.rowLabel(timeLabel, 240), nullptr);
    EXPECT_EQ(list.rowLabel(textLabel, 239)->text(), QStringLiteral("C239"));
    list.addRows(1);
    EXPECT_EQ(list.rowCount(), 239);
    // Even at capacity, the carrier height stays within one row pitch of the coordinate limit.
    EXPECT_LT(carrier->height(), TimelineList::kCoordinateLimit + 136);
}

TEST_F(TimelineFixture, WheelMovesFiftyPixelsClampedToBothEnds) {
    makeMainList();
    fill(3);  // 420 high in a 377 view: 43 px to scroll
    // Each event moves 50 px whatever its delta, but here the carrier can only move 43 px, so it
    // stops at -43.
    wheel(-120);
    EXPECT_EQ(carrier->y(), -43);
    wheel(-120);
    EXPECT_EQ(carrier->y(), -43);
    wheel(120);
    EXPECT_EQ(carrier->y(), 0);

    fill(10);                                  // 1372 high: lower end at -995
    // Each of the 19 small deltas moves a full 50 px: 19*50 = 950.
    for (int i = 1; i <= 19; ++i) wheel(-15);  // every message is one step
    EXPECT_EQ(carrier->y(), -950);
    // The step would reach -1000, past 377-1372 = -995, so it clamps.
    wheel(-120);
    EXPECT_EQ(carrier->y(), -995);
    wheel(-120);
    EXPECT_EQ(carrier->y(), -995);
    wheel(120);
    EXPECT_EQ(carrier->y(), -945);
}

// A touchpad gesture opens and closes with wheel events that carry no turn;
// only the turns in between scroll.
TEST_F(TimelineFixture, WheelEventsWithoutATurnDoNotScroll) {
    makeMainList();
    fill(10);
    wheel(0, Qt::ScrollBegin);
    // An upward turn at the top clamps at 0 and does not move the carrier.
    wheel(120, Qt::ScrollUpdate);
    EXPECT_EQ(carrier->y(), 0);
    wheel(-30, Qt::ScrollUpdate);
    wheel(0, Qt::ScrollEnd);
    EXPECT_EQ(carrier->y(), -50);
    wheel(0);
    EXPECT_EQ(carrier->y(), -50);
}

TEST_F(TimelineFixture, RefillReusesCopiesHidesSurplusAndReturnsToTop) {
    makeMainList();
    fill(5);
    wheel(-120);
    ASSERT_EQ(carrier->y(), -50);
    const int labels = carrierLabelCount();
    QLabel* firstTime = list.rowLabel(timeLabel, 1);

    // Two rows fit in the view, so the height falls back to 377 and the scroll resets to the top.
    fill(2);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(carrier->y(), 0);
    EXPECT_EQ(carrier->height(), 377);
    // No labels are created or deleted; rows 3 to 5 stay as hidden copies.
    EXPECT_EQ(carrierLabelCount(), labels);
    EXPECT_EQ(list.rowLabel(timeLabel, 1), firstTime);
    for (int r = 3; r <= 5; ++r) {
        EXPECT_TRUE(list.rowLabel(timeLabel, r)->isHidden());
        EXPECT_TRUE(list.rowLabel(textLabel, r)->isHidden());
        // Hidden surplus rows get the template's text back, not the last text shown.
        EXPECT_EQ(list.rowLabel(timeLabel, r)->text(), QStringLiteral("时间"));
    }

    fill(0);
    EXPECT_EQ(list.rowCount(), 0);
    // rowLabel still gives hidden copies beyond rowCount.
    EXPECT_TRUE(list.rowLabel(timeLabel, 1)->isHidden());
    fill(4);
    EXPECT_EQ(list.rowLabel(textLabel, 4)->text(), QStringLiteral("C4"));
    EXPECT_FALSE(list.rowLabel(textLabel, 4)->isHidden());
    EXPECT_EQ(carrierLabelCount(), labels);
}

TEST_F(TimelineFixture, SetColumnTextsKeepsRowsAndScrollPosition) {
    makeMainList();
    fill(4);
    wheel(-120);
    const int top = carrier->y();
    // The start index is zero-based: 0 writes row 1 and leaves rows 3 and 4 untouched.
    list.setColumnTexts(timeLabel, 0, {QStringLiteral("x1"), QStringLiteral("x2")});
    EXPECT_EQ(carrier->y(), top);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.rowLabel(timeLabel, 1)->text(), QStringLiteral("x1"));
    EXPECT_EQ(list.rowLabel(timeLabel, 3)->text(), QStringLiteral("T3"));
    list.setColumnTexts(textLabel, 2,
                        {QStringLiteral("y3"), QStringLiteral("y4"), QStringLiteral("y5"),
                         QStringLiteral("y6"), QStringLiteral("y7")});
    EXPECT_EQ(list.rowLabel(textLabel, 3)->text(), QStringLiteral("y3"));
    EXPECT_EQ(list.rowLabel(textLabel, 4)->text(), QStringLiteral("y4"));
    // Texts beyond the existing rows are dropped and no row is created for them.
    EXPECT_EQ(list.rowLabel(textLabel, 5), nullptr);
    auto* stranger = new QLabel(carrier);
    // A label that is not a template changes nothing.
    list.setColumnTexts(stranger, 0, {QStringLiteral("z")});
    EXPECT_EQ(list.rowLabel(textLabel, 1)->text(), QStringLiteral("C1"));
}

TEST_F(TimelineFixture, OperationsBeforeBuildDoNothing) {
    makeList({0, 0, 968, 377}, {171, 12, 189, 32}, {171, 50, 550, 83});
    list.addRows(3);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.rowLabel(timeLabel, 1), nullptr);
    // A negative first argument leaves the list unbuilt, so the next addRows still adds nothing.
    list.build(-1, 15, 20);
    list.addRows(3);
    EXPECT_EQ(list.rowCount(), 0);
    list.build(0, 15, 20);
    // A negative count is ignored even after building.
    list.addRows(-2);
    EXPECT_EQ(list.rowCount(), 0);
    list.addRows(2);
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(TimelineFixture, ScrollBarFollowsTheDetailGeometry) {
    // The detail layout keeps template visibility. Its span is 56+73-8 = 121, so the pitch is
    // again 136.
    makeList({0, 64, 592, 712}, {16, 8, 189, 32}, {16, 56, 550, 73}, true);
    QScrollBar bar(Qt::Vertical);
    list.build(0, 15, 20);
    list.attachScrollBar(&bar, 0);
    // Before any rows exist, the content fits the view, so the bar is disabled.
    EXPECT_FALSE(bar.isEnabled());

    fill(6);
    EXPECT_EQ(carrier->height(), 824);
    EXPECT_TRUE(bar.isEnabled());
    // The maximum is the overflow: 6*136+8 = 824, and 824-712 = 112.
    EXPECT_EQ(bar.maximum(), 112);
    EXPECT_EQ(bar.value(), 0);
    bar.setValue(112);
    // The bar's value is applied to the carrier only when onScrollBarMoved is called; it puts the
    // carrier at the negative of that value.
    list.onScrollBarMoved();
    EXPECT_EQ(carrier->y(), -112);
    EXPECT_EQ(carrier->y() + carrier->height(), 712);

    fill(5);
    // 5*136+8 = 688 is below the 712 view, so the height is floored and the bar turns off.
    EXPECT_EQ(carrier->height(), 712);
    EXPECT_EQ(carrier->y(), 0);
    EXPECT_FALSE(bar.isEnabled());
    // A bar with nothing to scroll is left with a maximum of 1, not 0.
    EXPECT_EQ(bar.maximum(), 1);
}

TEST_F(TimelineFixture, HiddenTemplateStaysHiddenInRowsWhenVisibilityIsKept) {
    // Built by hand, instead of with makeList, so the text template can be hidden before its
    // copies are made.
    canvas = std::make_unique<QWidget>();
    carrier = new QWidget(canvas.get());
    carrier->setGeometry(0, 0, 592, 712);
    timeLabel = new QLabel(carrier);
    timeLabel->setGeometry(16, 8, 189, 32);
    textLabel = new QLabel(carrier);
    textLabel->setGeometry(16, 56, 550, 73);
    textLabel->hide();
    list.attachCarrier(carrier, true);
    list.addTemplate(timeLabel);
    list.addTemplate(textLabel);
    list.completeTemplates(0);
    list.build(0, 15, 20);
    list.addRows(2);
    EXPECT_FALSE(list.rowLabel(timeLabel, 2)->isHidden());
    // With visibility kept, a row copy takes its template's hidden state, while the visible time
    // template's copy shows.
    EXPECT_TRUE(list.rowLabel(textLabel, 2)->isHidden());
}

}  // namespace

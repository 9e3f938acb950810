/*
 * Tests WindowShadow on the offscreen platform. The fixture attaches a five-pixel black shadow to
 * a frameless 1000x625 window. Its tests check that the shadow tracks the target's geometry and
 * visibility, takes no input, focus or accessibility entry, and paints the alpha profile held in
 * kEdge along the sides and kCorner at the corners. WindowShadow takes a predicate that says
 * whether a compositor blends windows. The fixture's predicate always says yes; the last tests use
 * the default-constructed form or a switchable lambda to show the shadow hidden but still placed.
 */
#include "ui/desktop/window_shadow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <memory>

namespace {

// Alpha at distance d from the outer edge of the band along a straight side, so index 0 is the
// outermost pixel: 15 outside, rising to 111 next to the target.
constexpr int kEdge[5] = {15, 31, 53, 79, 111};

// The top-left 12x12 corner of the band, row = distance from the top, column
// = distance from the left; the other three corners mirror it.
constexpr int kCorner[12][12] = {
    {0, 0, 0, 0, 3, 6, 9, 12, 13, 14, 15, 15},
    {0, 0, 1, 7, 11, 16, 21, 25, 28, 30, 31, 31},
    {0, 1, 8, 14, 21, 29, 37, 43, 47, 50, 52, 53},
    {0, 7, 14, 23, 34, 46, 57, 65, 72, 76, 78, 79},
    {2, 11, 21, 34, 50, 66, 81, 93, 102, 107, 110, 111},
    {6, 16, 29, 46, 66, 0, 0, 0, 0, 0, 0, 0},
    {9, 20, 36, 56, 81, 0, 0, 0, 0, 0, 0, 0},
    {11, 24, 42, 65, 93, 0, 0, 0, 0, 0, 0, 0},
    {12, 27, 47, 71, 102, 0, 0, 0, 0, 0, 0, 0},
    {14, 29, 50, 76, 107, 0, 0, 0, 0, 0, 0, 0},
    {14, 30, 52, 78, 110, 0, 0, 0, 0, 0, 0, 0},
    {15, 31, 53, 79, 111, 0, 0, 0, 0, 0, 0, 0},
};

// The offscreen platform blends nothing; most tests look at the shadow as a
// compositor would show it.
bool asUnderACompositor(const QWidget*) { return true; }

// SetUp stops the test through ASSERT if attaching or looking up the shadow fails; shadow points
// at the ShadowWindow that shadowOf returns and is not owned here.
struct ShadowFixture : ::testing::Test {
    void SetUp() override {
        target = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        target->setGeometry(100, 80, 1000, 625);
        // A size of 5 attaches and returns true; SizeZeroDetaches shows that size 0 returns false.
        ASSERT_TRUE(shadows.attachShadow(target.get(), Qt::black, 5));
        shadow = shadows.shadowOf(target.get());
        ASSERT_NE(shadow, nullptr);
    }
    void TearDown() override { target.reset(); }

    WindowShadow shadows{asUnderACompositor};
    std::unique_ptr<QWidget> target;
    ShadowWindow* shadow = nullptr;
};

TEST_F(ShadowFixture, FollowsTheTargetAroundByFivePixels) {
    EXPECT_FALSE(shadow->isVisible());
    target->show();
    EXPECT_TRUE(shadow->isVisible());
    // Target 100,80 1000x625 grown by 5 on every side gives 95,75 and 1010x635.
    EXPECT_EQ(shadow->geometry(), QRect(95, 75, 1010, 635));

    target->move(300, 200);
    EXPECT_EQ(shadow->geometry(), QRect(295, 195, 1010, 635));
    target->resize(384, 435);
    // The resize keeps the moved position: 384+10=394 wide and 435+10=445 high.
    EXPECT_EQ(shadow->geometry(), QRect(295, 195, 394, 445));

    target->hide();
    EXPECT_FALSE(shadow->isVisible());
    target->show();
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->geometry(), QRect(295, 195, 394, 445));
}

TEST_F(ShadowFixture, HiddenWhileTheTargetIsMaximisedOrMinimised) {
    target->show();
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        target->setWindowState(state);
        EXPECT_FALSE(shadow->isVisible()) << state;
        // Each state is undone and the target shown again, so the next state starts from a visible
        // shadow.
        target->setWindowState(Qt::WindowNoState);
        target->show();
        EXPECT_TRUE(shadow->isVisible()) << state;
    }
}

TEST_F(ShadowFixture, NeverTakesInputOrFocus) {
    const Qt::WindowFlags flags = shadow->flags();
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    // Qt's _q_showWithoutActivating property asks show() not to activate the window.
    EXPECT_TRUE(shadow->property("_q_showWithoutActivating").toBool());
    EXPECT_EQ(shadow->format().alphaBufferSize(), 8);
    target->show();
    target->activateWindow();
    EXPECT_NE(QGuiApplication::focusWindow(), shadow);
    // The shadow's transient parent is the target's own window handle.
    EXPECT_EQ(shadow->transientParent(), target->windowHandle());
}

// Screen readers list the program's windows: a shadow is none of them.
TEST_F(ShadowFixture, HasNoAccessibleObject) {
    target->show();
    ASSERT_TRUE(shadow->isVisible());
    // The shadow must have no interface of its own and must appear nowhere among the application's
    // child windows.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shadow), nullptr);
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface* window = application->child(i);
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window->object(), shadow) << i;
    }
}

TEST_F(ShadowFixture, PaintsTheEdgeProfileAndNothingOverTheTarget) {
    target->show();
    const QImage image = shadow->picture();
    ASSERT_EQ(image.size(), QSize(1010, 635));
    const int w = image.width(), h = image.height();
    for (int d = 0; d < 5; ++d) {
        SCOPED_TRACE(d);
        // Sample points stay clear of the corners, which the table covers for 12 pixels from each
        // edge.
        for (int x : {30, 505, 979}) {
            EXPECT_EQ(qAlpha(image.pixel(x, d)), kEdge[d]) << "top x " << x;
            EXPECT_EQ(qAlpha(image.pixel(x, h - 1 - d)), kEdge[d]) << "bottom x " << x;
        }
        for (int y : {30, 317, 604}) {
            EXPECT_EQ(qAlpha(image.pixel(d, y)), kEdge[d]) << "left y " << y;
            EXPECT_EQ(qAlpha(image.pixel(w - 1 - d, y)), kEdge[d]) << "right y " << y;
        }
        // The colour is black, so red stays 0 wherever alpha is set.
        EXPECT_EQ(qRed(image.pixel(505, d)), 0);
    }
    // (5,5) and (1004,629) are the target's first and last pixels: 1010-6=1004 and 635-6=629.
    for (QPoint inside : {QPoint(5, 5), QPoint(505, 5), QPoint(505, 317), QPoint(1004, 629)})
        EXPECT_EQ(qAlpha(image.pixel(inside)), 0) << inside.x() << "," << inside.y();
    // These points come from kCorner: row 0 column 0 is 0, row 4 column 4 is 50, and pixel (3,1)
    // is row 1 column 3, which is 7.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 50);
    EXPECT_EQ(qAlpha(image.pixel(w - 1 - 4, h - 1 - 4)), 50);
    EXPECT_EQ(qAlpha(image.pixel(3, 1)), 7);
}

// Row counts from the nearer horizontal edge and column from the nearer vertical edge, so one
// table entry is checked in four mirrored places.
TEST_F(ShadowFixture, CornersFadeOutAsTheCornerTableInAllFourCorners) {
    target->show();
    const QImage image = shadow->picture();
    const int w = image.width(), h = image.height();
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 12; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const int alpha = kCorner[row][column];
            EXPECT_EQ(qAlpha(image.pixel(column, row)), alpha);
            EXPECT_EQ(qAlpha(image.pixel(w - 1 - column, row)), alpha);
            EXPECT_EQ(qAlpha(image.pixel(column, h - 1 - row)), alpha);
            EXPECT_EQ(qAlpha(image.pixel(w - 1 - column, h - 1 - row)), alpha);
        }
    }
}

TEST_F(ShadowFixture, AttachingTwiceKeepsOneShadow) {
    EXPECT_TRUE(shadows.attachShadow(target.get(), Qt::black, 5));
    EXPECT_EQ(shadows.shadowOf(target.get()), shadow);
    // The shadow is a QObject child of the target, so finding exactly one child shows that no
    // second shadow was made.
    EXPECT_EQ(target->findChildren<ShadowWindow*>().size(), 1);
    target->show();
    target->move(10, 10);
    // Target at 10,10 less the 5-pixel band gives 5,5.
    EXPECT_EQ(shadow->position(), QPoint(5, 5));
}

TEST_F(ShadowFixture, SizeZeroDetaches) {
    // Size 0 returns false and removes the shadow attached in SetUp; the move afterwards must work
    // with no shadow attached.
    EXPECT_FALSE(shadows.attachShadow(target.get(), Qt::black, 0));
    EXPECT_EQ(shadows.shadowOf(target.get()), nullptr);
    EXPECT_TRUE(target->findChildren<ShadowWindow*>().isEmpty());
    target->show();
    target->move(10, 10);
    EXPECT_FALSE(shadows.attachShadow(nullptr, Qt::black, 5));
}

// Without a compositor a translucent window is drawn opaque: the shadow
// would be a hard black frame, so none is shown. It still keeps its place.
TEST(ShadowWithoutCompositor, NoShadowIsShownWhereNothingBlendsIt) {
    QWidget target(nullptr, Qt::Window | Qt::FramelessWindowHint);
    target.setGeometry(100, 80, 1000, 625);
    // The default-constructed WindowShadow asks compositorRunning, which reports none here.
    WindowShadow shadows;
    ASSERT_TRUE(shadows.attachShadow(&target, Qt::black, 5));
    target.show();
    ShadowWindow* shadow = shadows.shadowOf(&target);
    EXPECT_FALSE(compositorRunning(&target));
    EXPECT_FALSE(shadow->isVisible());
    target.move(300, 200);
    EXPECT_FALSE(shadow->isVisible());
    // The geometry is still tracked while hidden: 300-5=295 and 200-5=195.
    EXPECT_EQ(shadow->geometry(), QRect(295, 195, 1010, 635));
}

TEST(ShadowWithoutCompositor, ShadowComesAndGoesWithTheCompositor) {
    bool compositor = false;
    // The lambda reads compositor by reference, so each flip below is seen at the next move.
    WindowShadow shadows([&compositor](const QWidget*) { return compositor; });
    QWidget target(nullptr, Qt::Window | Qt::FramelessWindowHint);
    target.setGeometry(100, 80, 1000, 625);
    shadows.attachShadow(&target, Qt::black, 5);
    target.show();
    ShadowWindow* shadow = shadows.shadowOf(&target);
    EXPECT_FALSE(shadow->isVisible());

    compositor = true;
    target.move(120, 90);
    EXPECT_TRUE(shadow->isVisible());
    // Pixel (500,4) lies on the top side at distance 4, where kEdge[4] is 111.
    EXPECT_EQ(qAlpha(shadow->picture().pixel(500, 4)), kEdge[4]);

    compositor = false;
    target.move(140, 100);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(shadow->geometry(), QRect(135, 95, 1010, 635));
}

TEST(ShadowPicture, OtherLooksAreRingsFaintestOutside) {
    WindowShadow shadows;
    // A red colour with size 4 on a 200x100 image: alpha rises from the outer edge inward and is 0
    // in the middle.
    const QImage rings = shadows.paintShadow(QColor(255, 0, 0), 4, 200, 100);
    ASSERT_EQ(rings.size(), QSize(200, 100));
    EXPECT_LT(qAlpha(rings.pixel(100, 0)), qAlpha(rings.pixel(100, 3)));
    EXPECT_GT(qAlpha(rings.pixel(100, 3)), 0);
    EXPECT_EQ(qAlpha(rings.pixel(100, 50)), 0);
    // A zero width yields a null image.
    EXPECT_TRUE(shadows.paintShadow(Qt::black, 5, 0, 100).isNull());
}

}  // namespace

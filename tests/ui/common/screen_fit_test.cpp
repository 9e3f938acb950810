// Windows against small and odd screens, as plain geometry and on the
// detail window itself; and the pictures at 2x.
#include "ui/common/screen_fit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>

#include "recording_presenter.h"
#include "ui/batch/import_window.h"
#include "ui/common/pictures.h"
#include "ui/desktop/qt_translations.h"
#include "ui/query/detail_window.h"
#include "ui/widgets/timeline_list.h"

namespace {

// Each row is traced against its area. On the laptop, a 1000x625 window wanted at (500,300) would
// end at x 1500 and y 925, so it moves to 1366−1000 = 366 and 728−625 = 103. One wanted at
// (−40,−26) is pulled to the corner.
TEST(ScreenFit, WindowsStayWhollyOnTheAvailableArea) {
    const QRect laptop(0, 0, 1366, 728);  // 1366x768 less a 40 px panel
    const QRect scaled(0, 27, 960, 513);  // 1920x1080 at scale 2, a top bar
    const struct {
        QRect available;
        QSize size;
        QPoint wanted;
        QPoint placed;
    } table[] = {
        {laptop, {1000, 625}, {-40, -26}, {0, 0}},
        {laptop, {1000, 625}, {500, 300}, {366, 103}},
        {laptop, {592, 772}, {100, 100}, {100, 0}},
        {scaled, {1000, 625}, {-40, -26}, {0, 27}},  // larger than the area
        {scaled, {384, 435}, {700, 400}, {576, 105}},
    };
    // On the scaled area, the 384x435 window at (700,400) ends at 1084 and 835, past 960 and
    // 27+513 = 540, so it lands at 576 and 105. A window taller than the area keeps its top at the
    // area's top, as the 772-high one at y 0 and the oversized one at (0,27) show.
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.wanted.x() << "," << row.wanted.y());
        EXPECT_EQ(keptInside(row.wanted, row.size, row.available), row.placed);
    }
    // Only the height is cut, to the area's 728; on a 1040-high area 772 fits and is kept.
    EXPECT_EQ(fittedSize({592, 772}, laptop), QSize(592, 728));
    EXPECT_EQ(fittedSize({592, 772}, QRect(0, 0, 1920, 1040)), QSize(592, 772));
    // The same centring as before on a screen with room.
    EXPECT_EQ(centredIn(QRect(0, 0, 1280, 800), {1000, 625}), QPoint(140, 87));
    // The expected point is the parent's centre as QRect reports it, (639, 399), less half the
    // window, (296, 386).
    EXPECT_EQ(centredOver(QRect(140, 87, 1000, 625), {592, 772}, QRect(0, 0, 1920, 1080)),
              QPoint(343, 13));
}

TEST(ScreenFit, DetailWindowOnASmallScreenIsShorterAndItsListScrolls) {
    TimelineList timeline;
    DetailWindow window(&timeline, nullptr, nullptr);
    // fitInto takes the available area and the rectangle the window opens over. 772 is cut to 728;
    // centred over (183,51,1000,625), x is 682−296 = 386, while y would be −1 and is held at 0.
    window.fitInto(QRect(0, 0, 1366, 728), QRect(183, 51, 1000, 625));
    EXPECT_EQ(window.size(), QSize(592, 728));
    EXPECT_EQ(window.pos(), QPoint(386, 0));
    // Both are looked up by object name; the assertions below stop the test before a null is used.
    auto* bar = window.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"));
    auto* canvas = window.findChild<QWidget*>(QStringLiteral("画板1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(canvas, nullptr);
    // The scroll bar reaches the window's last pixel row, while the canvas runs 4 px below it.
    EXPECT_EQ(bar->geometry().bottom(), window.height() - 1);
    EXPECT_EQ(canvas->geometry().bottom(), window.height() - 1 + 4);

    // Twenty steps do not fit: the bar scrolls through the rest.
    TrackResult steps;
    // Twenty identical steps, enough to overflow the shortened 728 px window.
    for (int i = 0; i < 20; ++i) {
        steps.times.push_back("2024-03-04 18:20:00");
        steps.contexts.push_back("step");
    }
    window.setDetail({steps, QStringLiteral("运单号：1"), {}});
    window.show();
    window.activateWindow();
    // The window must be shown and active before the bar's range is read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(bar->isEnabled());
    const int fullHeight = 712 - 4;
    EXPECT_GT(bar->maximum(), 0);
    auto* carrier = window.findChild<QWidget*>(QStringLiteral("图片框列表载体"));
    // The visible height is taken as 728 − 64 + 4 = 668, so the bar's maximum is how far the list
    // carrier is taller than that.
    EXPECT_EQ(bar->maximum(), carrier->height() - (728 - 64 + 4));
    // The 664 is compared with fullHeight's 708: the shortened window shows less of the list than
    // the full one would.
    EXPECT_LT(728 - 64, fullHeight);
}

TEST(ScreenFit, EscClosesTheDetailAndImportWindows) {
    // With null arguments the window still opens and closes on Escape.
    DetailWindow detail(nullptr, nullptr, nullptr);
    detail.show();
    detail.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&detail));
    QTest::keyClick(&detail, Qt::Key_Escape);
    EXPECT_FALSE(detail.isVisible());

    RecordingPresenter presenter;
    ImportWindow import(nullptr, presenter);
    import.show();
    import.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&import));
    // The numbers edit holds the focus as soon as the window is active.
    EXPECT_EQ(QApplication::focusWidget(), import.numbersEdit);
    QTest::keyClicks(import.numbersEdit, QStringLiteral("731"));
    // Tab leaves the edit rather than typing into it, so the text stays 731 and the focus moves to
    // the import button.
    QTest::keyClick(import.numbersEdit, Qt::Key_Tab);
    EXPECT_EQ(import.numbersEdit->toPlainText(), QStringLiteral("731"));
    EXPECT_EQ(QApplication::focusWidget(), import.importButton);
    // Escape on the focused button closes the window without handing back the typed numbers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(import.isVisible());
    EXPECT_TRUE(import.handedBack().isEmpty());
}

TEST(ScreenFit, EnterPressesTheFocusedButton) {
    RecordingPresenter presenter;
    ImportWindow import(nullptr, presenter);
    import.show();
    import.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&import));
    import.numbersEdit->setPlainText(QStringLiteral("731"));
    import.importButton->setFocus(Qt::TabFocusReason);
    // Return on the focused import button accepts the dialog and hands back the edit's text.
    QTest::keyClick(import.importButton, Qt::Key_Return);
    EXPECT_EQ(import.handedBack(), QStringLiteral("731"));
    EXPECT_EQ(import.result(), QDialog::Accepted);
}

TEST(Pictures, EveryPictureHasA2xTwinThatQtPicks) {
    const char* names[] = {"logo",       "page_batch",      "page_single",  "page_watch",
                           "page_about", "page_update",     "close",        "minimise",
                           "channel",    "channel_checked", "about_parcel", "about_route"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name));
        // The same resource, asked for at device pixel ratios 1 and 2.
        const QPixmap one = picture(path, 1.0);
        const QPixmap two = picture(path, 2.0);
        ASSERT_FALSE(one.isNull());
        EXPECT_EQ(two.size(), one.size() * 2);
        EXPECT_EQ(two.devicePixelRatio(), 2.0);
        // The 2x picture has twice the pixels but the same logical size, so layouts do not change
        // with it.
        EXPECT_EQ(two.deviceIndependentSize(), one.deviceIndependentSize());
        // readPicture's image is converted to the 1x picture's format before the comparison, so
        // both sides are compared in one format.
        EXPECT_EQ(picture(path, 1.0).toImage(),
                  readPicture(path).convertToFormat(picture(path, 1.0).toImage().format()));
    }
}

TEST(QtTexts, QtsOwnTextsAreChineseWhenTheTranslationIsInstalled) {
    // Without Qt's zh_CN base catalogue in the translations folder, the test is skipped rather
    // than failed.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "qtbase_zh_CN.qm is not installed; Qt's texts stay English";
    // After loading, Qt's own strings from contexts such as QLineEdit and QPlatformTheme come back
    // translated.
    EXPECT_TRUE(loadQtTranslations());
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
}

}  // namespace

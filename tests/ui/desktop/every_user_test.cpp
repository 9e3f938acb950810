// The main window for keyboard and screen-reader users: the name and role
// of every control that acts, the page keys, Enter and Space on the
// controls, the focus mark, and captions that fit each CJK font.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "recording_presenter.h"
#include "text/charset.h"
#include "ui/common/fonts.h"
#include "ui/desktop/keyboard_navigation.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/timeline_list.h"
#include "window_start.h"

namespace {

// Polls the condition, handling events for up to 20 ms a pass, and gives up after 15 s. The last
// check comes after the loop, so a condition that turns true on the final pass still counts.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Each test starts a whole program in a fresh temporary folder with fake tracking services.
// TestProgram supplies the window, controllers, store and state that the tests reach.
struct EveryUserFixture : ::testing::Test, TestProgram {
    void SetUp() override {
        ASSERT_TRUE(runDir.isValid());
        // The database must be in the run folder before start uses it.
        ASSERT_TRUE(placeShippedDatabase(runDir));
        start(startOptions(services, runDir), startContext(runDir, presenter, timeline));
        window->show();
        showEveryPage(*window);
        // Key clicks and focus checks need the window active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The query controller fetches its start page after start returns; waiting here keeps that
        // fetch from landing in the middle of a test.
        ASSERT_TRUE(waitFor([this] { return controllers->query.startPageFetched(); }));
    }
    void TearDown() override {
        // close ends the program, and the events it leaves are handled before the next fixture
        // starts another.
        close();
        QApplication::processEvents();
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Index of the shown page in the stacked pages; it need not follow the icons' order.
    int page() const { return control<QStackedWidget>("高级选择夹1")->currentIndex(); }
    // Left edge of the marker under the icon row.
    int markerLeft() const { return control("图片框_滑块")->x(); }
    void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers held = Qt::NoModifier) {
        QTest::keyClick(to, k, held);
    }

    QTemporaryDir runDir;
    FakeTrackingServices services;
    RecordingPresenter presenter;
    TimelineList timeline;
};

QString accessibleName(QObject* object) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(QAccessible::Name) : QStringLiteral("<none>");
}

QAccessible::Role accessibleRole(QObject* object) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->role() : QAccessible::NoRole;
}

// Object names and accessible names differ. Captions drawn with spaces keep those spaces in the
// accessible name, and the two lists and the channel choices have names of their own.
TEST_F(EveryUserFixture, EveryActingControlHasANameAndRole) {
    const struct {
        const char* object;
        const char* name;
        QAccessible::Role role;
    } table[] = {
        {"关闭", "关闭", QAccessible::Button},
        {"最小化", "最小化", QAccessible::Button},
        {"图片框_批量查询", "批量查询", QAccessible::Button},
        {"图片框_单个查询", "运单详情", QAccessible::Button},
        {"图片框_特别关注", "特别关注", QAccessible::Button},
        {"图片框_关于我们", "关于我们", QAccessible::Button},
        {"图片框_更新信息", "更新信息", QAccessible::Button},
        {"超级按钮_导入", "导 入", QAccessible::Button},
        {"超级按钮_批量查询", "查 询", QAccessible::Button},
        {"超级按钮_清空", "清 空", QAccessible::Button},
        {"超级列表框_批量查询", "批量查询列表", QAccessible::Tree},
        {"编辑框_运单号", "运单号", QAccessible::EditableText},
        {"超级按钮_单个查询", "查快递", QAccessible::Button},
        {"标签_特别关注", "特别关注", QAccessible::Button},
        {"超级按钮_一键追踪", "一 键 追 踪", QAccessible::Button},
        {"超级按钮_不再关注", "不 再 关 注", QAccessible::Button},
        {"超级列表框_关注列表", "特别关注列表", QAccessible::Tree},
        {"查询通道_1", "查询通道 1", QAccessible::CheckBox},
        {"查询通道_2", "查询通道 2", QAccessible::CheckBox},
        {"查询通道_3", "查询通道 3", QAccessible::CheckBox},
        {"标签_通道1", "通道1", QAccessible::StaticText},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.object);
        QWidget* widget = control(row.object);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(accessibleName(widget), QString::fromUtf8(row.name));
        EXPECT_EQ(accessibleRole(widget), row.role);
    }
    // The main window itself is a Window, named by the program's title.
    EXPECT_EQ(accessibleRole(window.get()), QAccessible::Window);
    EXPECT_EQ(accessibleName(window.get()), QStringLiteral("Morvane快递"));
}

TEST_F(EveryUserFixture, WatchToggleIsPressedWhileTheNumberIsWatched) {
    auto* toggle = control<PictureBox>("标签_特别关注");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(a, nullptr);
    // The watch toggle is exposed as checkable and starts unchecked.
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    ASSERT_NE(a->actionInterface(), nullptr);
    // The toggle action runs with a number in the edit, the number it then watches.
    control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("7300"));
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(a->state().checked);
    // While watched, the toggle reports pressed as well as checked, and its caption changes.
    EXPECT_TRUE(a->state().pressed);
    EXPECT_EQ(toggle->text(), QStringLiteral("已关注"));
    // Space on the focused toggle does what a click does: unwatch again.
    toggle->setFocus(Qt::TabFocusReason);
    key(toggle, Qt::Key_Space);
    EXPECT_FALSE(a->state().checked);
    EXPECT_EQ(toggle->text(), QStringLiteral("特别关注"));
}

// Ctrl+1 to Ctrl+5 follow the icons left to right, so the marker's left edge rises 161, 302, 443,
// 575, 755. The pages run 1, 2, 4, 3, 0 because the fourth icon shows page 4 and the fifth shows
// page 3.
TEST_F(EveryUserFixture, PageKeysPressTheIconsFromLeftToRight) {
    const struct {
        Qt::Key key;
        int page;
        int markerLeft;
    } table[] = {{Qt::Key_2, 1, 302},
                 {Qt::Key_3, 2, 443},
                 {Qt::Key_4, 4, 575},
                 {Qt::Key_5, 3, 755},
                 {Qt::Key_1, 0, 161}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.page);
        key(window.get(), row.key, Qt::ControlModifier);
        EXPECT_EQ(page(), row.page);
        EXPECT_EQ(markerLeft(), row.markerLeft);
    }
    // Ctrl+Tab goes right along the icons and wraps; Ctrl+Shift+Tab goes left.
    const int right[] = {1, 2, 4, 3, 0};
    // The table ended on page 0, so Ctrl+Tab visits the icons' pages 1, 2, 4, 3 and wraps to 0.
    for (int expected : right) {
        key(window.get(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(page(), expected);
    }
    // From page 0, Ctrl+Shift+Tab wraps left to the last icon, page 3.
    key(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page(), 3);
}

// The list shows what follow.db holds each time the page is shown, rows
// another copy of the program added and none it removed.
TEST_F(EveryUserFixture, WatchPageKeyReloadsTheListAsTheIconDoes) {
    const QAbstractItemModel* rows = control<QTreeView>("超级列表框_关注列表")->model();
    key(window.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(rows->rowCount(), 0);
    ASSERT_EQ(store->addWatch(gbk("中通快递"), "7301", "{}").kind, WatchChange::Done);
    // A row added straight to the store does not show until the page is shown again by its key; a
    // removal likewise waits.
    ASSERT_EQ(rows->rowCount(), 0);
    key(window.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(rows->rowCount(), 1);
    ASSERT_EQ(store->removeWatch("7301").kind, WatchChange::Done);
    ASSERT_EQ(rows->rowCount(), 1);
    key(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(rows->rowCount(), 0);
    // No message went to the user along the way.
    EXPECT_TRUE(presenter.takeAll().empty());
}

TEST_F(EveryUserFixture, ChannelChoicesTakeTheFocusAndActOnSpaceAndEnter) {
    // Ctrl+4 shows the page with the channel choices.
    key(window.get(), Qt::Key_4, Qt::ControlModifier);
    auto* second = control<QAbstractButton>("查询通道_2");
    auto* third = control<QAbstractButton>("查询通道_3");
    // The choices take the focus from Tab, so the keyboard can reach them.
    EXPECT_TRUE(second->focusPolicy() & Qt::TabFocus);
    second->setFocus(Qt::TabFocusReason);
    key(second, Qt::Key_Space);
    EXPECT_EQ(state->channel(), 2);
    third->setFocus(Qt::TabFocusReason);
    key(third, Qt::Key_Return);
    // Space chose channel 2; Return on the third chooses 3 and unchecks the second, as one choice
    // excludes the others.
    EXPECT_EQ(state->channel(), 3);
    EXPECT_TRUE(third->isChecked());
    EXPECT_FALSE(second->isChecked());
    // Channel 1 is chosen again before the program closes.
    control<QAbstractButton>("查询通道_1")->click();
}

// The focus starts on the batch page as before (never on 关闭, where a
// Space would end the program) and Tab goes round the page shown.
TEST_F(EveryUserFixture, TabGoesRoundThePageShown) {
    EXPECT_EQ(QApplication::focusWidget(), control("超级按钮_导入"));
    key(window.get(), Qt::Key_2, Qt::ControlModifier);
    // Showing the single page by Ctrl+2 moves the focus to its number edit.
    EXPECT_EQ(QApplication::focusWidget(), control("编辑框_运单号"));
    // From the edit, Tab goes to the query button, then the watch toggle, then back to the edit,
    // never to a control of another page or of the title bar.
    const char* expected[] = {"超级按钮_单个查询", "标签_特别关注", "编辑框_运单号"};
    for (const char* name : expected) {
        key(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(name));
    }
}

TEST_F(EveryUserFixture, FocusMarkShowsOnlyWhileTheKeyboardIsInUse) {
    // The KeyboardNavigation object is found as a child of the application instance.
    auto* navigation = QCoreApplication::instance()->findChild<KeyboardNavigation*>();
    ASSERT_NE(navigation, nullptr);
    QWidget* importButton = control("超级按钮_导入");
    // Focus given by a mouse click gets no mark.
    QTest::mouseClick(control("超级按钮_清空"), Qt::LeftButton);
    EXPECT_EQ(navigation->markedWidget(), nullptr);
    importButton->setFocus(Qt::TabFocusReason);
    // A Tab from the keyboard marks the widget that takes the focus.
    key(importButton, Qt::Key_Tab);
    EXPECT_EQ(navigation->markedWidget(), QApplication::focusWidget());
    // The mark is drawn over the focused control's own picture.
    const QImage shown = QApplication::focusWidget()->grab().toImage();
    // The grabbed control's left edge, halfway down, has the mark's colour (0,102,204).
    EXPECT_EQ(shown.pixelColor(0, shown.height() / 2), QColor(0, 102, 204));
    // The next mouse click takes the mark away again.
    QTest::mouseClick(control("图片框_批量查询"), Qt::LeftButton);
    EXPECT_EQ(navigation->markedWidget(), nullptr);
}

// Every caption of the three windows shows all its ink with each CJK font
// the machine has; the forms' sizes stay where the font fits them.
TEST(CaptionsFit, NoLabelCutsItsTextInAnyInstalledCjkFont) {
    const QStringList installed = QFontDatabase::families();
    int tried = 0;
    for (const QString& family : uiFontStandIns()) {
        if (!installed.contains(family)) continue;
        ++tried;
        SCOPED_TRACE(family.toStdString());
        mapUiFont({family});
        // The UI font is mapped to this one family, and a 12 pt UI font must really resolve to it,
        // so a fallback font cannot pass in its place.
        ASSERT_EQ(QFontInfo(uiFont(12)).family(), family);
        QTemporaryDir runDir;
        ASSERT_TRUE(placeShippedDatabase(runDir));
        FakeTrackingServices services;
        RecordingPresenter presenter;
        TimelineList timeline;
        TestProgram program;
        // A fresh program per family builds its windows with that font.
        program.start(startOptions(services, runDir), startContext(runDir, presenter, timeline));
        for (QLabel* label : program.window->findChildren<QLabel*>()) {
            if (label->parentWidget() &&
                label->parentWidget()->objectName().startsWith(QStringLiteral("状态条1")))
                continue;  // panes take texts of runs; their widths are fixed
            // missingRoom is null when the label shows all its ink; otherwise the failure names
            // the label and its text.
            EXPECT_TRUE(missingRoom(label).isNull())
                << label->objectName().toStdString() << " " << label->text().toStdString();
        }
    }
    mapUiFont(uiFontStandIns());
    if (tried == 0) GTEST_SKIP() << "no CJK stand-in font is installed";
}

TEST(CaptionsFit, ALabelGrowsAboutItsTextOnlyWhenCut) {
    QLabel fits(QStringLiteral("通道1"));
    fits.setFont(uiFont(13));
    fits.setGeometry(34, 24, 200, 40);
    growLabelsToText(&fits);
    // A text that fits leaves the geometry as it was, to the pixel.
    EXPECT_EQ(fits.geometry(), QRect(34, 24, 200, 40));

    QLabel cut(QStringLiteral("Morvane快递"));
    cut.setFont(uiFont(16, true));
    cut.setGeometry(57, 25, 20, 32);
    growLabelsToText(&cut);
    // A cut label grows to the right, keeping its left edge at 57, until nothing is missing.
    EXPECT_EQ(cut.x(), 57);
    EXPECT_GT(cut.width(), 20);
    EXPECT_TRUE(missingRoom(&cut).isNull());

    QLabel centred(QStringLiteral("“感谢有你支持”"));
    centred.setFont(uiFont(12, true));
    centred.setAlignment(Qt::AlignCenter);
    centred.setGeometry(100, 0, 10, 32);
    growLabelsToText(&centred);
    // A centred label grows about its centre: its centre x stays within 1 px of the 10 px box's.
    EXPECT_LE(std::abs(centred.geometry().center().x() - QRect(100, 0, 10, 32).center().x()), 1);
}

}  // namespace

namespace {

// Enter on a list opens the detail of the row the keyboard is on, also
// before any row was selected.
TEST_F(EveryUserFixture, EnterOnTheWatchListOpensItsCurrentRow) {
    control<QLineEdit>("编辑框_运单号")->setText(QStringLiteral("7300"));
    control<QPushButton>("超级按钮_单个查询")->click();
    // Querying 7300 and waiting for the query to finish gives the toggle a number to watch, so the
    // watch list then holds one row.
    ASSERT_TRUE(waitFor([this] { return !controllers->query.running(); }));
    control<PictureBox>("标签_特别关注")->press();
    key(window.get(), Qt::Key_3, Qt::ControlModifier);
    auto* list = control<QTreeView>("超级列表框_关注列表");
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    // The row is current but not selected, as for a list reached by keyboard before any click.
    list->selectionModel()->clearSelection();
    // Messages from the query are dropped, so the check after Return sees only what Return caused.
    presenter.takeAll();
    key(list, Qt::Key_Return);
    EXPECT_TRUE(presenter.takeAll().empty());  // no "please double-click" box
    // The detail window is found by object name among the main window's children.
    auto* detail = window->findChild<QWidget*>(QStringLiteral("运单详情"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
}

}  // namespace

// Fixture of the list-command window tests: the batch-tab fixture, plus
// driving a list's context menu and the save dialog of 导出 CSV….
#pragma once

#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QScreen>

#include "batch_window_fixture.h"

class ListCommandsTest : public BatchWindowTest {
  protected:
    // Opens the context menu of `list` over its first row and, while it is
    // up, triggers the entry `entry` when `trigger` holds; returns whether
    // the entry was there and enabled. Screenshot `shot` is saved while the
    // menu is up (see shoot) when given.
    bool useMenu(QAbstractItemView* list, const QString& entry, bool trigger = true,
                 const char* shot = nullptr) {
        bool enabled = false;
        bool found = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_NE(menu, nullptr);
            if (!menu) return;
            if (shot) shoot(shot);
            for (QAction* action : menu->actions()) {
                if (action->text() != entry) continue;
                found = true;
                enabled = action->isEnabled();
                if (trigger && enabled) action->trigger();
            }
            menu->close();
        });
        QWidget* viewport = list->viewport();
        const QPoint where(60, 8);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where, viewport->mapToGlobal(where));
        QApplication::sendEvent(viewport, &event);
        EXPECT_TRUE(found) << entry.toStdString();
        return found && enabled;
    }
    // Saves what the screen shows around the main window, menus over it
    // included, as `name` in the folder named by UI_SCREENSHOT_DIR, when
    // that is set.
    void shoot(const char* name) {
        const QString folder = qEnvironmentVariable("UI_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QTest::qWait(300);
        const QRect area = window->frameGeometry();
        const QPixmap shot =
            window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromUtf8(name))));
    }
    // Returns the entries of the context menu of `list`.
    QStringList menuEntries(QAbstractItemView* list) {
        QStringList entries;
        QTimer::singleShot(0, window.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (const QAction* action : menu->actions())
                if (!action->isSeparator()) entries << action->text();
            menu->close();
        });
        QWidget* viewport = list->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(60, 8),
                                viewport->mapToGlobal(QPoint(60, 8)));
        QApplication::sendEvent(viewport, &event);
        return entries;
    }
    // Chooses `entry` (导出 CSV… or 导出 Excel…) on `list` and saves to
    // `path` in the save dialog.
    void exportTo(QAbstractItemView* list, const QString& path,
                  const QString& entry = QStringLiteral("导出 CSV…")) {
        bool asked = false;
        QTimer::singleShot(0, window.get(), [&] {
            QTimer::singleShot(0, window.get(), [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                asked = dialog != nullptr;
                if (!dialog) return;
                EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();  // as 保存 does
            });
        });
        EXPECT_TRUE(useMenu(list, entry));
        EXPECT_TRUE(asked);
    }
    // Adds one row to table 关注 whose latest step is `step` (UTF-8, no
    // backslash), and shows the list.
    void watchWith(const char* company, const std::string& number, const std::string& step) {
        std::string quoted;
        for (const char c : step) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
        storeWatched(gbk(company), number,
                     gbk("{\"r\":[{\"time\":\"t\",\"context\":\"" + quoted + "\"}]}"));
        showWatchList();
    }
    // The row (from 0) of the watch list holding `number`; a failure and -1
    // when none does.
    int watchRow(const std::string& number) const {
        const int row = watchRowOf(number);
        if (row < 0) ADD_FAILURE() << number << " is not in the watch list";
        return row;
    }
    // Puts the keyboard focus on `widget` in the active main window.
    void focus(QWidget* widget) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        widget->setFocus();
        ASSERT_TRUE(waitUntil([widget] { return widget->hasFocus(); }));
    }
};

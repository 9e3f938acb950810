// 统计 from the lists' menus, on the window over the controllers: opened for
// a filtered batch list it counts only the rows shown, in its title and its
// table; opened again it follows the filter; 复 制 puts the table on the
// clipboard as the lists' copies do; Esc closes it; the watch list's menu
// offers it too. Without its plugin it says so and the lists go on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "fake_tracking_services.h"
#include "list_window_fixture.h"
#include "recording_presenter.h"
#include "text/charset.h"
#include "tracking/tracking_controllers.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/timeline_list.h"

namespace {

QStringList tableRow(const QAbstractItemModel& table, int row) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) cells << table.index(row, c).data().toString();
    return cells;
}

class StatisticsWindowTest : public ListWindowFixture {
  protected:
    // The window comes from the plugin, whose classes are its own: it is
    // found by name.
    QWidget* statistics() {
        return window->findChild<QWidget*>(QStringLiteral("统计"), Qt::FindDirectChildrenOnly);
    }
    // Chooses 统计… in the menu of `list`; returns whether it was there and
    // enabled.
    bool chooseStatistics(QAbstractItemView* list) {
        return chooseInMenu(list, QStringLiteral("统计…"));
    }
    bool chooseInMenu(QAbstractItemView* list, const QString& command) {
        bool chosen = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions()) {
                if (action->text() != command || !action->isEnabled()) continue;
                chosen = true;
                action->trigger();
            }
            menu->close();
        });
        QWidget* viewport = list->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(60, 8),
                                viewport->mapToGlobal(QPoint(60, 8)));
        QApplication::sendEvent(viewport, &event);
        return chosen;
    }
    QString subtitle() {
        return statistics()->findChild<QLabel*>(QStringLiteral("统计对象"))->text();
    }
    QAbstractItemModel& companyTable() {
        return *statistics()->findChild<QTreeView*>(QStringLiteral("按快递公司"))->model();
    }
};

TEST_F(StatisticsWindowTest, AFilteredBatchListCountsOnlyTheRowsShown) {
    services.setStepsForNumber("S1", {{"2024-03-09 09:00:00", "【上海市】快件已签收 S1"},
                                      {"2024-03-07 07:00:00", "快件已揽收 S1"}});
    services.setStepsForNumber(
        "R2", {{"2024-03-09 10:00:00", "收件人拒收 R2"}, {"2024-03-08 10:00:00", "快件已揽收 R2"}});
    services.setStepsForNumber("T3", {{"2024-03-04 08:00:00", "快件已到达转运中心 T3"},
                                      {"2024-03-03 08:00:00", "快件已揽收 T3"}});
    services.setFaultForNumber("F4", FakeFault::HttpError);
    controllers->batch.importText(QStringLiteral("S1\r\nR2\r\nT3\r\nF4"));
    ASSERT_TRUE(waitFor([this] { return controllers->batch.model().rowCount() == 4; }));
    controllers->batch.start();
    ASSERT_TRUE(waitFor([this] { return !controllers->batch.running(); }));

    auto* list = control<QTreeView>("超级列表框_批量查询");
    auto* filter = list->parentWidget()->findChild<QComboBox*>(QStringLiteral("筛选"));
    ASSERT_NE(filter, nullptr);
    filter->setCurrentIndex(static_cast<int>(ParcelFilter::Unsigned));
    ASSERT_EQ(list->model()->rowCount(), 3);

    ASSERT_TRUE(chooseStatistics(list));
    ASSERT_NE(statistics(), nullptr);
    ASSERT_TRUE(waitFor([this] { return statistics()->isVisible(); }));
    EXPECT_EQ(statistics()->windowTitle(), QStringLiteral("统计"));
    EXPECT_EQ(subtitle(), QStringLiteral("批量查询 · 3 件"));
    QAbstractItemModel& table = companyTable();
    ASSERT_EQ(table.rowCount(), 3);
    // R2 refused, T3 six days still: both need attention; F4 failed.
    EXPECT_EQ(tableRow(table, 0), (QStringList{"中通", "2", "0", "0", "1", "1", "0", "2", "", ""}));
    EXPECT_EQ(tableRow(table, 1),
              (QStringList{"未知公司", "1", "0", "0", "0", "0", "1", "0", "", ""}));
    EXPECT_EQ(tableRow(table, 2), (QStringList{"合计", "3", "0", "0", "1", "1", "1", "2", "", ""}));

    // 复 制: the titles and rows as tab-separated text and an HTML table.
    QTest::mouseClick(statistics()->findChild<QPushButton*>(QStringLiteral("复制")),
                      Qt::LeftButton);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const QStringList lines = copied->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("快递公司\t件数\t已签收\t派送中\t运输中\t异常件\t待揽收\t"
                                       "需关注\t签收耗时中位数\t签收耗时 90%"));
    EXPECT_EQ(lines[3], QStringLiteral("合计\t3\t0\t0\t1\t1\t1\t2\t\t"));
    EXPECT_TRUE(copied->html().contains(QStringLiteral(">未知公司</td>")));
    EXPECT_EQ(copied->html().count(QStringLiteral("<tr")), 4);

    // Esc closes it; opened again for every row, the same window counts all.
    statistics()->activateWindow();
    QTest::keyClick(statistics(), Qt::Key_Escape);
    EXPECT_FALSE(statistics()->isVisible());
    filter->setCurrentIndex(static_cast<int>(ParcelFilter::All));
    ASSERT_TRUE(chooseStatistics(list));
    EXPECT_TRUE(statistics()->isVisible());
    EXPECT_EQ(subtitle(), QStringLiteral("批量查询 · 4 件"));
    EXPECT_EQ(tableRow(companyTable(), 0),
              (QStringList{"中通", "3", "1", "0", "1", "1", "0", "2", "2天2时", "2天2时"}));
    EXPECT_EQ(
        window->findChildren<QWidget*>(QStringLiteral("统计"), Qt::FindDirectChildrenOnly).size(),
        1);
}

TEST_F(StatisticsWindowTest, TheWatchListsMenuOpensItForItsRows) {
    auto* list = control<QTreeView>("超级列表框_关注列表");
    ASSERT_NE(list, nullptr);
    // An empty list has nothing to count.
    EXPECT_FALSE(chooseStatistics(list));
    ASSERT_EQ(
        store
            .addWatch(gbk("圆通"), "W1",
                      gbk("{\"r\":[{\"time\":\"2024-03-09 10:00:00\",\"context\":\"快件已签收\"},"
                          "{\"time\":\"2024-03-08 08:00:00\",\"context\":\"快件已揽收\"}]}"))
            .kind,
        WatchChange::Done);
    ASSERT_FALSE(controllers->watch.reload());
    ASSERT_TRUE(chooseStatistics(list));
    EXPECT_EQ(subtitle(), QStringLiteral("特别关注 · 1 件"));
    EXPECT_EQ(tableRow(companyTable(), 0),
              (QStringList{"圆通", "1", "1", "0", "0", "0", "0", "0", "1天2时", "1天2时"}));
}

// Where the plugin is missing, or is no plugin, 统计… says why in a box
// each time it is chosen, and the list goes on: filtered, its menu's other
// commands.
class MissingStatisticsTest : public StatisticsWindowTest {
  protected:
    MissingStatisticsTest() { statisticsFolders = {pluginFolder.path()}; }
    QTemporaryDir pluginFolder;
};

TEST_F(MissingStatisticsTest, ItIsToldAndTheListsGoOn) {
    services.setStepsForNumber("S1", {{"2024-03-09 09:00:00", "【上海市】快件已签收 S1"}});
    services.setStepsForNumber("T3", {{"2024-03-04 08:00:00", "快件已到达转运中心 T3"}});
    controllers->batch.importText(QStringLiteral("S1\r\nT3"));
    ASSERT_TRUE(waitFor([this] { return controllers->batch.model().rowCount() == 2; }));
    controllers->batch.start();
    ASSERT_TRUE(waitFor([this] { return !controllers->batch.running(); }));
    auto* list = control<QTreeView>("超级列表框_批量查询");
    auto* filter = list->parentWidget()->findChild<QComboBox*>(QStringLiteral("筛选"));
    ASSERT_NE(filter, nullptr);
    const QString plugin = QStringLiteral("morvane-tracker-statistics.so");

    struct Case {
        const char* what;
        QByteArray file;  // what the folder holds under the plugin's name; null: nothing
    };
    for (const Case& c : {Case{"no file", QByteArray()}, Case{"not a plugin", "not ELF"}}) {
        SCOPED_TRACE(c.what);
        if (!c.file.isNull()) {
            QFile file(pluginFolder.filePath(plugin));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        for (int choice = 0; choice < 2; ++choice) {
            ASSERT_TRUE(chooseStatistics(list));
            const std::vector<ShownMessage> shown = presenter.takeAll();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, QStringLiteral("统计"));
            EXPECT_EQ(shown[0].icon, MessageIcon::Error);
            EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法打开统计")))
                << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.contains(plugin)) << shown[0].text.toStdString();
            EXPECT_EQ(statistics(), nullptr);
        }
        filter->setCurrentIndex(static_cast<int>(ParcelFilter::Unsigned));
        EXPECT_EQ(list->model()->rowCount(), 1);
        filter->setCurrentIndex(static_cast<int>(ParcelFilter::All));
        EXPECT_EQ(list->model()->rowCount(), 2);
    }
    ASSERT_TRUE(chooseInMenu(list, QStringLiteral("复制全部")));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->text().contains(QStringLiteral("T3"))) << copied->text().toStdString();
}

}  // namespace

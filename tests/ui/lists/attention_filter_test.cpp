// The status bar's counts choose the batch list's 筛选: a click on 异常件
// shows the problem rows only, keeps their own numbers, says how many are
// shown, and a copy takes only them; 停滞 comes before 预计送达, the list's
// last column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "fake_tracking_services.h"
#include "list_window_fixture.h"
#include "recording_presenter.h"
#include "tracking/tracking_controllers.h"
#include "ui/lists/list_commands.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/status_panes.h"
#include "ui/widgets/timeline_list.h"

namespace {

class AttentionFilterTest : public ListWindowFixture {
  protected:
    QStringList column(int c) {
        const QAbstractItemModel& rows = *control<QTreeView>("超级列表框_批量查询")->model();
        QStringList cells;
        for (int r = 0; r < rows.rowCount(); ++r) cells << rows.index(r, c).data().toString();
        return cells;
    }
};

TEST_F(AttentionFilterTest, ClickingTheProblemCountFiltersTheBatchList) {
    services.setStepsForNumber("S1", {{"2024-03-10 09:00:00", "【上海市】快件已签收 S1"}});
    services.setStepsForNumber("R2", {{"2024-03-09 10:00:00", "收件人拒收 R2"}});
    services.setStepsForNumber("T3", {{"2024-03-04 08:00:00", "快件已到达转运中心 T3"}});
    services.setStepsForNumber("J4", {{"2024-03-10 11:20:00", "快件异常，派送不成功 J4"}});
    controllers->batch.importText(QStringLiteral("S1\r\nR2\r\nT3\r\nJ4"));
    ASSERT_TRUE(waitFor([this] { return controllers->batch.model().rowCount() == 4; }));
    controllers->batch.start();
    ASSERT_TRUE(waitFor([this] { return !controllers->batch.running(); }));
    auto* list = control<QTreeView>("超级列表框_批量查询");
    ASSERT_NE(list, nullptr);
    const int stall = columnIndex(BatchColumn::Stall);
    EXPECT_EQ(list->model()->headerData(stall, Qt::Horizontal).toString(), QStringLiteral("停滞"));
    EXPECT_EQ(list->model()->headerData(stall + 1, Qt::Horizontal).toString(),
              QStringLiteral("预计送达"));
    EXPECT_EQ(list->model()->columnCount(), stall + 2);
    EXPECT_EQ(column(stall), (QStringList{"", "1天2时", "6天4时", "40分"}));
    EXPECT_EQ(statusPaneText(control("状态条1"), 13), QStringLiteral("2"));

    QLabel* problems = control<QLabel>("状态条1_13");
    ASSERT_NE(problems, nullptr);
    QTest::mouseClick(problems, Qt::LeftButton);
    // The watch page has a 筛选 of its own.
    QWidget* page = list->parentWidget();
    auto* filter = page->findChild<QComboBox*>(QStringLiteral("筛选"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(column(columnIndex(BatchColumn::Waybill)), (QStringList{"R2", "J4"}));
    EXPECT_EQ(column(columnIndex(BatchColumn::Serial)), (QStringList{"2", "4"}));
    EXPECT_EQ(filter->currentText(), QStringLiteral("异常件"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("显示数量"))->text(),
              QStringLiteral("显示 2 / 4"));
    EXPECT_EQ(listTableText(*list->model()).count(u'\n'), 2);
    // Kept for the next start.
    EXPECT_EQ(TrackingSettings(runDir.filePath(QStringLiteral("settings.ini")))
                  .listFilter(QStringLiteral("batch")),
              static_cast<int>(ParcelFilter::Problem));

    // The label of a count chooses as its number does; 全部 shows all again.
    QTest::mouseClick(control<QLabel>("状态条1_6"), Qt::LeftButton);
    EXPECT_EQ(column(columnIndex(BatchColumn::Waybill)), (QStringList{"S1"}));
    filter->setCurrentIndex(static_cast<int>(ParcelFilter::All));
    EXPECT_EQ(column(columnIndex(BatchColumn::Waybill)), (QStringList{"S1", "R2", "T3", "J4"}));
    // Rows that need attention say why.
    EXPECT_EQ(list->model()->index(2, 1).data(Qt::ToolTipRole).toString(),
              QStringLiteral("6 天没有新进展"));
    EXPECT_EQ(list->model()->index(3, 1).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("派送不成功"));
}

}  // namespace

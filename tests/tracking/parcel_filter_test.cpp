// The rows a list shows through its proxy: each 筛选 with its count, a sort
// by a column's time or date (not its text), reversed, and the list's own
// order back by 序号; the models' rows and numbers stay as they were.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/duration_text.h"
#include "text/charset.h"
#include "tracking/batch_list_model.h"
#include "tracking/parcel_filter.h"
#include "tracking/watch_list_model.h"

namespace {

// Seconds in a day; the attention thresholds below are whole days of seconds.
constexpr std::int64_t kDay = 86400;

// Like the statistics tests' report, but the waybill is set on the report and its record, and
// every company is 中通. Rows count from 1, so report 3 fills C, the model's row 2.
RowReport report(std::size_t row, const char* waybill, const char* latestUtf8,
                 const char* durationUtf8) {
    RowReport done;
    done.row = row;
    done.waybill = waybill;
    done.ok = latestUtf8 != nullptr;
    if (done.ok) {
        done.record.waybillNumber = waybill;
        done.record.companyName = gbk("中通");
        done.record.latestStepText = gbk(latestUtf8);
        done.record.durationText = gbk(durationUtf8);
    }
    return done;
}

// Display text of one column down every row of a model or proxy.
QStringList column(const QAbstractItemModel& rows, int column) {
    QStringList cells;
    for (int r = 0; r < rows.rowCount(); ++r) cells << rows.index(r, column).data().toString();
    return cells;
}

// A is signed, B is out for delivery and still since 08:00 on the 5th, C is refused, D failed, E
// has sat at a transit centre since noon on the 8th and F is never queried. At noon on the 10th
// with three days allowed, only B has stalled too long, and C needs attention for its refusal.
class BatchFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.appendRows({"A", "B", "C", "D", "E", "F"});
        model.showReport(report(1, "A", "2024-03-10 09:00:00 快件已签收", "2天"));
        model.showReport(report(2, "B", "2024-03-05 08:00:00 【成都】派件员正在派件", "5时"));
        model.showReport(report(3, "C", "2024-03-09 10:00:00 收件人拒收", "1天2时"));
        model.showReport(report(4, "D", nullptr, ""));  // 无物流信息
        model.showReport(report(5, "E", "2024-03-08 12:00:00 快件已到达转运中心", "40分12秒"));
        model.setAttentionMoment({readDateText("2024-03-10 12:00:00").value(), 3 * kDay});
        shown.setSourceModel(&model);
    }
    QStringList waybills() const { return column(shown, columnIndex(BatchColumn::Waybill)); }

    BatchListModel model;
    ParcelListProxy shown;
};

TEST_F(BatchFilterTest, EachFilterShowsItsRowsInTheListsOrder) {
    const struct {
        ParcelFilter filter;
        QStringList rows;
    } cases[] = {
        {ParcelFilter::All, {"A", "B", "C", "D", "E", "F"}},
        {ParcelFilter::Attention, {"B", "C"}},
        {ParcelFilter::Unsigned, {"B", "C", "D", "E", "F"}},
        {ParcelFilter::Signed, {"A"}},
        {ParcelFilter::OutForDelivery, {"B"}},
        {ParcelFilter::InTransit, {"E"}},
        {ParcelFilter::Problem, {"C"}},
        // A failed row is 待揽收 as the counters count it, and so is a row
        // not queried yet.
        {ParcelFilter::NoInformation, {"D", "F"}},
    };
    // Each filter is set on its own, and the second figure of the count text stays at the model's
    // six rows.
    for (const auto& c : cases) {
        shown.setFilter(c.filter);
        EXPECT_EQ(waybills(), c.rows) << filterText(c.filter).toStdString();
        EXPECT_EQ(shown.shownText(), QStringLiteral("显示 %1 / 6").arg(c.rows.size()));
    }
}

TEST_F(BatchFilterTest, AShownRowMapsToItsOwnRowAndKeepsItsNumber) {
    shown.setFilter(ParcelFilter::Attention);
    // Shown row 1 is C, the model's row 2; the hidden A has no shown row.
    EXPECT_EQ(shown.sourceRow(1), 2);
    EXPECT_EQ(shown.shownRow(2), 1);
    EXPECT_EQ(shown.shownRow(0), -1);
    // The serial column keeps B's and C's own numbers, 2 and 3, not their shown places.
    EXPECT_EQ(column(shown, columnIndex(BatchColumn::Serial)), (QStringList{"2", "3"}));
    // B's attention text counts the whole days of its 5天4时 stall.
    EXPECT_EQ(shown.index(0, 0).data(static_cast<int>(ListRole::Attention)).toString(),
              QStringLiteral("5 天没有新进展"));
    // C needs attention for its step text, which becomes its tooltip and accessible description.
    EXPECT_EQ(shown.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("收件人拒收"));
    EXPECT_EQ(shown.index(1, 0).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("收件人拒收"));
}

// A filter follows the rows as a run changes them, and the count follows
// rows that come in hidden.
TEST_F(BatchFilterTest, TheFilterFollowsNewReportsAndRows) {
    shown.setFilter(ParcelFilter::Problem);
    EXPECT_EQ(waybills(), (QStringList{"C"}));
    int told = 0;
    QObject::connect(&shown, &ParcelListProxy::countsChanged, [&told] { ++told; });
    // E's new step is a failed delivery, so it joins the problem rows at its own place in the list
    // order.
    model.showReport(report(5, "E", "2024-03-10 10:00:00 派送不成功", "1天"));
    EXPECT_EQ(waybills(), (QStringList{"C", "E"}));
    // G arrives unreported and outside the problem filter, yet the count text still changes and is
    // announced.
    const int beforeAppend = told;
    model.appendRows({"G"});
    EXPECT_EQ(told, beforeAppend + 1);
    EXPECT_EQ(shown.shownText(), QStringLiteral("显示 2 / 7"));
    // One signal for the changed report and one for the new row.
    EXPECT_EQ(told, 2);
}

TEST_F(BatchFilterTest, TitlesSortByTimeReverseAndSerialGivesTheOwnOrderBack) {
    const int duration = columnIndex(BatchColumn::Duration);
    const int stall = columnIndex(BatchColumn::Stall);
    // Signed and unreported rows have no stall; E's is exactly two days from noon on the 8th.
    EXPECT_EQ(column(shown, stall), (QStringList{"", "5天4时", "1天2时", "", "2天", ""}));
    // By text "5时" would come after "40分12秒" and "2天" before "5时".
    shown.sort(duration, Qt::AscendingOrder);
    // D and F, which have no duration, come first in list order; the rest follow as 40分12秒, 5时,
    // 1天2时 and 2天.
    EXPECT_EQ(waybills(), (QStringList{"D", "F", "E", "B", "C", "A"}));
    shown.sort(duration, Qt::DescendingOrder);
    // The timed rows reverse, but D and F stay at the end, still with D before F.
    EXPECT_EQ(waybills(), (QStringList{"A", "C", "B", "E", "D", "F"}));
    shown.sort(stall, Qt::AscendingOrder);
    // A, D and F have no stall and come first, then 1天2时, 2天 and 5天4时.
    EXPECT_EQ(waybills(), (QStringList{"A", "D", "F", "C", "E", "B"}));
    // The numbers stay the rows' own.
    EXPECT_EQ(column(shown, 0), (QStringList{"1", "4", "6", "3", "5", "2"}));
    shown.setFilter(ParcelFilter::Attention);
    shown.sort(stall, Qt::DescendingOrder);
    // Only B and C pass the attention filter, and B's 5天4时 leads.
    EXPECT_EQ(waybills(), (QStringList{"B", "C"}));
    shown.setFilter(ParcelFilter::All);
    // Sorting by serial gives the list's own order even when descending.
    shown.sort(columnIndex(BatchColumn::Serial), Qt::DescendingOrder);
    EXPECT_EQ(waybills(), (QStringList{"A", "B", "C", "D", "E", "F"}));
    // The model's own rows never moved.
    EXPECT_EQ(column(model, columnIndex(BatchColumn::Waybill)),
              (QStringList{"A", "B", "C", "D", "E", "F"}));
}

// A watch row for 圆通 with the given time, waybill and latest step.
WatchListRow watched(const char* time, const char* waybill, const char* latestUtf8) {
    WatchListRow row;
    row.time = time;
    row.company = gbk("圆通");
    row.waybill = waybill;
    row.latestStep = gbk(latestUtf8);
    return row;
}

// 关注时间 sorts by date: as text October would come before March.
TEST(WatchFilter, WatchTimeSortsByDateAndStalledRowsNeedAttention) {
    WatchListModel model;
    // Times with two spaces and an unpadded month still sort as dates.
    std::vector<WatchListRow> rows = {
        watched("2024-10-01  08:00:00", "W1", "2024-10-02 08:00:00 快件已揽收"),
        watched("2024-3-05  09:00:00", "W2", "2024-10-09 08:00:00 快件已签收"),
        watched("2023-12-31  23:00:00", "W3", "2024-10-05 08:00:00 快件已到达转运中心"),
    };
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].serialNumber = std::to_string(i + 1);
    model.setRows(rows);
    // The moment is 08:00 on 2024-10-10 with seven days allowed.
    model.setAttentionMoment({readDateText("2024-10-10 08:00:00").value(), 7 * kDay});
    ParcelListProxy shown;
    shown.setSourceModel(&model);
    const int waybill = columnIndex(WatchColumn::Waybill);
    // Ascending by date gives 2023-12-31, then March, then October.
    shown.sort(columnIndex(WatchColumn::Time), Qt::AscendingOrder);
    EXPECT_EQ(column(shown, waybill), (QStringList{"W3", "W2", "W1"}));
    shown.sort(columnIndex(WatchColumn::Time), Qt::DescendingOrder);
    EXPECT_EQ(column(shown, waybill), (QStringList{"W1", "W2", "W3"}));
    // Sorting by serial in the default order restores the rows' own order.
    shown.sort(columnIndex(WatchColumn::Serial));
    EXPECT_EQ(column(shown, waybill), (QStringList{"W1", "W2", "W3"}));

    // W1 has been still since the 2nd (eight days) and W3 since the 5th (five), while the signed
    // W2 has no stall.
    EXPECT_EQ(column(shown, columnIndex(WatchColumn::Stall)), (QStringList{"8天", "", "5天"}));
    shown.setFilter(ParcelFilter::Attention);
    // Only W1 is over seven days.
    EXPECT_EQ(column(shown, waybill), (QStringList{"W1"}));
    EXPECT_EQ(shown.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("8 天没有新进展"));
    // A threshold of three days takes in the one five days still.
    model.setAttentionMoment({readDateText("2024-10-10 08:00:00").value(), 3 * kDay});
    // The proxy refilters as soon as the model's moment changes.
    EXPECT_EQ(column(shown, waybill), (QStringList{"W1", "W3"}));
    EXPECT_EQ(shown.shownText(), QStringLiteral("显示 2 / 3"));
}

}  // namespace

// 统计 over the lists' models: the figures take only the rows a list's 筛选
// shows and judge them at the list's moment; the watch list's 签收耗时 comes
// from its stored steps and from a pass's new ones; the tables word the
// figures, sort with 合计 last and keep a selected row selected.
#include <QItemSelectionModel>
#include <QStringList>

#include "core/duration_text.h"
#include "tracking/list_statistics.h"
#include "tracking/statistics_tables.h"
#include "tracking_fixture.h"

namespace {

// Durations in the figures are whole seconds, so day counts are written as multiples of this; 2 *
// kDay is row A's 2天.
constexpr std::int64_t kDay = 86400;

// Builds the report for one row, counted from 1, so report 1 fills A, the model's first row. A
// null latest step makes a failed report whose record stays default, as D's does. The company and
// texts are stored in GBK.
RowReport report(std::size_t row, const char* company, const char* latestUtf8,
                 const char* durationUtf8) {
    RowReport done;
    done.row = row;
    done.ok = latestUtf8 != nullptr;
    if (done.ok) {
        done.record.companyName = gbk(company);
        done.record.latestStepText = gbk(latestUtf8);
        done.record.durationText = gbk(durationUtf8);
    }
    return done;
}

// Reads the display text of every column in one table row, so a whole worded row can be compared
// at once.
QStringList tableRow(const QAbstractItemModel& table, int row) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) cells << table.index(row, c).data().toString();
    return cells;
}

// A is signed after 2天 and E after 4天. B is out for delivery with no news since the 5th, C is
// refused, D failed and F is never reported. The moment is noon on the 10th with three days
// allowed, so B (5天4时) and the refused C need attention.
class BatchStatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.appendRows({"A", "B", "C", "D", "E", "F"});
        model.showReport(report(1, "中通", "2024-03-10 09:00:00 快件已签收", "2天"));
        model.showReport(report(2, "中通", "2024-03-05 08:00:00 【成都】派件员正在派件", "5时"));
        model.showReport(report(3, "圆通", "2024-03-09 10:00:00 收件人拒收", "1天2时"));
        model.showReport(report(4, "", nullptr, ""));  // 无物流信息
        model.showReport(report(5, "圆通", "2024-03-10 08:00:00 快件已签收", "4天"));
        model.setAttentionMoment({readDateText("2024-03-10 12:00:00").value(), 3 * kDay});
        shown.setSourceModel(&model);
    }

    BatchListModel model;
    ParcelListProxy shown;
};

TEST_F(BatchStatisticsTest, TheFiguresTakeOnlyTheRowsTheFilterShows) {
    // Unfiltered, all six rows count. Only A and E are timed, and with those two the median takes
    // 2天 and the 90% figure takes 4天.
    ParcelStatistics all = shownStatistics(shown, model);
    EXPECT_EQ(all.total.parcels, 6u);
    EXPECT_EQ(all.total.count(DeliveryState::Signed), 2u);
    EXPECT_EQ(all.total.medianTransit, 2 * kDay);
    EXPECT_EQ(all.total.transit90, 4 * kDay);

    // Sorted and filtered to the unsigned rows: B, C, D and F (not run).
    shown.sort(columnIndex(BatchColumn::Waybill), Qt::DescendingOrder);
    shown.setFilter(ParcelFilter::Unsigned);
    std::vector<std::string> read;
    // The rows come in the proxy's order, descending by waybill: F has no step text, the failed D
    // reads 无物流信息, then C and B.
    for (const ParcelRow& row : shownParcelRows(shown, model)) read.push_back(row.latestStep);
    EXPECT_EQ(read, (std::vector<std::string>{"", gbk("无物流信息"),
                                              gbk("2024-03-09 10:00:00 收件人拒收"),
                                              gbk("2024-03-05 08:00:00 【成都】派件员正在派件")}));
    const ParcelStatistics unsignedRows = shownStatistics(shown, model);
    EXPECT_EQ(unsignedRows.total.parcels, 4u);
    EXPECT_EQ(unsignedRows.total.count(DeliveryState::Signed), 0u);
    EXPECT_EQ(unsignedRows.total.count(DeliveryState::NoInformation), 2u);
    EXPECT_EQ(unsignedRows.total.attention, 2u);  // B five days still, C refused
    // No shown row is signed, so there is no median at all rather than a zero.
    EXPECT_FALSE(unsignedRows.total.medianTransit);
    ASSERT_EQ(unsignedRows.companies.size(), 3u);
    // The row without a company comes last even though its two parcels outnumber the one each of
    // 中通 and 圆通.
    EXPECT_EQ(unsignedRows.companies[2].company, "");
    EXPECT_EQ(unsignedRows.companies[2].parcels, 2u);
    // 停滞: C a day and two hours, B five days and four.
    EXPECT_EQ(unsignedRows.stallDays, (std::vector<std::size_t>{0, 1, 0, 0, 0, 1}));

    // The list's moment is the figures' moment: with 停滞提醒 关闭 only the
    // refused row needs attention.
    model.setAttentionMoment({readDateText("2024-03-10 12:00:00").value(), std::nullopt});
    // Nothing is set on the proxy again; the figures read the moment from the model.
    EXPECT_EQ(shownStatistics(shown, model).total.attention, 1u);
}

TEST_F(BatchStatisticsTest, TheCompanyTableWordsTheFiguresWithTheTotalLast) {
    CompanyFiguresModel table;
    table.setFigures(shownStatistics(shown, model));
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("快递公司"));
    EXPECT_EQ(table.headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("签收耗时 90%"));
    // Equal counts by name in GBK order: 圆 (D4B2) before 中 (D6D0).
    EXPECT_EQ(tableRow(table, 0),
              (QStringList{"圆通", "2", "1", "0", "0", "1", "0", "1", "4天", "4天"}));
    EXPECT_EQ(tableRow(table, 1),
              (QStringList{"中通", "2", "1", "1", "0", "0", "0", "1", "2天", "2天"}));
    // Each row has ten cells ending with the median and the 90% transit, and a company with no
    // timed parcel leaves both empty.
    EXPECT_EQ(tableRow(table, 2),
              (QStringList{"未知公司", "2", "0", "0", "0", "0", "2", "0", "", ""}));
    // 合计 adds up the companies' counts and takes its durations over all timed rows (2天 and 4天),
    // not from the companies' own figures.
    EXPECT_EQ(tableRow(table, 3),
              (QStringList{"合计", "6", "2", "1", "0", "1", "2", "2", "2天", "4天"}));

    // Sorted either way by a count or a duration, 合计 stays last, and a
    // selected row stays selected.
    QItemSelectionModel selection(&table);
    selection.setCurrentIndex(table.index(1, 0), QItemSelectionModel::SelectCurrent);
    // The unknown row's 2 leads, and the tied 圆通 and 中通 keep their order.
    table.sort(static_cast<int>(FiguresColumn::NoInformation), Qt::DescendingOrder);
    QStringList companies;
    for (int r = 0; r < table.rowCount(); ++r) companies << table.index(r, 0).data().toString();
    EXPECT_EQ(companies, (QStringList{"未知公司", "圆通", "中通", "合计"}));
    // The current index was row 1 before the sort and follows 中通 to its new row, so the sort
    // carries persistent indexes with the rows.
    EXPECT_EQ(selection.currentIndex().data().toString(), QStringLiteral("中通"));
    // The unknown row's empty duration comes first, then 中通's 2天 before 圆通's 4天.
    table.sort(static_cast<int>(FiguresColumn::MedianTransit), Qt::AscendingOrder);
    companies.clear();
    for (int r = 0; r < table.rowCount(); ++r) companies << table.index(r, 0).data().toString();
    EXPECT_EQ(companies, (QStringList{"未知公司", "中通", "圆通", "合计"}));
    // The unknown row still leads and 合计 stays last, with 中通 now before 圆通.
    table.sort(static_cast<int>(FiguresColumn::Company), Qt::DescendingOrder);
    companies.clear();
    for (int r = 0; r < table.rowCount(); ++r) companies << table.index(r, 0).data().toString();
    EXPECT_EQ(companies, (QStringList{"未知公司", "中通", "圆通", "合计"}));
}

// One row per whole day from 0 to kLastDayBin, which this test holds at 30; the last row gathers
// every longer stall.
TEST(DayFigures, OneRowPerWholeDayAndTheLastBinOpen) {
    DayFiguresModel days;
    std::vector<std::size_t> bins(kLastDayBin + 1);
    bins[0] = 3;
    bins[kLastDayBin] = 2;
    days.setDays(bins);
    ASSERT_EQ(days.rowCount(), 31);
    EXPECT_EQ(tableRow(days, 0), (QStringList{"0 天", "3"}));
    EXPECT_EQ(tableRow(days, 29), (QStringList{"29 天", "0"}));
    EXPECT_EQ(tableRow(days, 30), (QStringList{"30 天及以上", "2"}));
    EXPECT_EQ(days.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("天数"));
}

// Writes a stored history as JSON: an "r" array of time and context objects in the order given
// (newest first here), each context in GBK, with every object after the first led by a comma.
std::string history(const std::vector<std::pair<const char*, const char*>>& steps) {
    std::string text = "{\"r\":[";
    for (std::size_t i = 0; i < steps.size(); ++i)
        text += (i ? ",{\"time\":\"" : "{\"time\":\"") + std::string(steps[i].first) +
                "\",\"context\":\"" + gbk(steps[i].second) + "\"}";
    return text + "]}";
}

// Fixes the clock at noon on 2024-03-10, the moment that stalls are measured from once the
// controller reads it, and opens the store that the watch list reads.
class WatchStatisticsTest : public TrackingTest {
  protected:
    void SetUp() override {
        clock = [] { return QDateTime(QDate(2024, 3, 10), QTime(12, 0)); };
        TrackingTest::SetUp();
        openStore();
    }
    WatchController& watch() { return controllers->watch; }
};

TEST_F(WatchStatisticsTest, SignedTimesComeFromTheStoredStepsAndAPassesNewOnes) {
    const auto add = [this](const char* number, const std::string& steps) {
        ASSERT_EQ(store.addWatch(gbk("圆通"), number, steps).kind, WatchChange::Done);
    };
    add("W1", history({{"2024-03-04 18:20:00", "快件已签收"},
                       {"2024-03-03 22:40:31", "快件已到达"},
                       {"2024-03-02 16:03:09", "快件已揽收"}}));
    add("W2", history({{"2024-03-05 08:00:00", "快件已发出"}}));
    add("W3", history({{"2024-03-04 18:20:00", "快件已签收"}, {"t", "快件已揽收"}}));
    // A falsy result is taken as a reload that loaded the three watched rows.
    ASSERT_FALSE(watch().reload());
    // Brings the list's moment to the fixed clock before anything is counted.
    watch().refreshClock();
    ParcelStatistics figures = shownStatistics(watch().shownRows(), watch().model());
    EXPECT_EQ(figures.total.count(DeliveryState::Signed), 2u);
    // W3's oldest time cannot be read: it took no time the figures know.
    EXPECT_EQ(figures.total.timedSigned, 1u);
    // W1 spans 16:03:09 on the 2nd to 18:20:00 on the 4th, which is 2天2时16分51秒, yet the figure is
    // 2天2时: the minutes and seconds are not counted.
    EXPECT_EQ(figures.total.medianTransit, 2 * kDay + 2 * 3600);
    // Only W2 is unsigned, and 08:00 on the 5th to the fixed noon on the 10th is 5天4时, so it falls
    // in bin 5.
    EXPECT_EQ(figures.stallDays, (std::vector<std::size_t>{0, 0, 0, 0, 0, 1}));

    // Only W2 answers; the others keep their stored steps.
    services.setFaultForNumber("W1", FakeFault::HttpError);
    services.setFaultForNumber("W3", FakeFault::HttpError);
    services.setStepsForNumber(
        "W2", {{"2024-03-10 09:00:00", "快件已签收 W2"}, {"2024-03-09 09:00:00", "快件派送中 W2"}});
    QSignalSpy finished(&watch(), &WatchController::passFinished);
    watch().startPass();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    figures = shownStatistics(watch().shownRows(), watch().model());
    EXPECT_EQ(figures.total.timedSigned, 2u);
    // W2 is now timed from its new answer alone, 09:00 on the 9th to 09:00 on the 10th, which is
    // one day; its stored step of the 5th does not lengthen it. With W1's 2天2时 beside it, the
    // median takes the lower value and the 90% figure the higher.
    EXPECT_EQ(figures.total.medianTransit, kDay);
    EXPECT_EQ(figures.total.transit90, 2 * kDay + 2 * 3600);

    watch().setFilter(ParcelFilter::Unsigned);
    // All three rows are now signed, so the unsigned filter leaves nothing to count.
    EXPECT_EQ(shownStatistics(watch().shownRows(), watch().model()).total.parcels, 0u);
}

}  // namespace

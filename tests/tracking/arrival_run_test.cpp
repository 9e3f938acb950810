// 预计送达 after a batch run of signed and unsigned parcels of one company
// from one origin, at a fixed clock: the unsigned one gets its likely and
// latest day from the signed ones, one past their 90% is late and needs
// attention, a company with too few signed parcels says 样本不足, and the
// signed parcels are kept in 时效 for the next start.
#include "tracking/arrival_text.h"
#include "tracking_fixture.h"

namespace {

constexpr int kSigned = 22;

// A parcel that left 杭州 at `shipped` and, when `signedAt` is given, was
// signed then.
std::vector<FakeStep> journey(const QDateTime& shipped, std::optional<QDateTime> signedAt,
                              const std::string& number) {
    const auto text = [](const QDateTime& at) {
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    };
    std::vector<FakeStep> steps;
    if (signedAt) steps.push_back({text(*signedAt), "已签收，签收人：本人 " + number});
    steps.push_back({text(shipped.addSecs(6 * 3600)), "【杭州转运中心】已发出 " + number});
    steps.push_back({text(shipped), "【浙江省杭州市萧山区】已揽收 " + number});
    return steps;
}

const QDateTime kNow(QDate(2024, 3, 10), QTime(8, 0));

class ArrivalRunTest : public TrackingTest {
  protected:
    void SetUp() override {
        clock = [] { return kNow; };
        TrackingTest::SetUp();
        openStore();
    }
    BatchController& batch() { return controllers->batch; }
    void run(const QString& numbers) {
        batch().importText(numbers);
        ASSERT_TRUE(waitUntil([this] { return !batch().importPending(); }));
        batch().start();
        ASSERT_TRUE(waitUntil([this] { return !batch().running(); }));
    }
    QVariant data(int row, int role) {
        return batch().model().index(row, columnIndex(BatchColumn::Eta)).data(role);
    }
};

TEST_F(ArrivalRunTest, ABatchRunFillsEstimatesForUnsignedParcels) {
    QString numbers;
    // Signed after 2 days, 2 days 3 hours, ... 4 days 15 hours.
    const QDateTime shipped(QDate(2024, 3, 1), QTime(8, 0));
    for (int k = 0; k < kSigned; ++k) {
        const std::string number = "S" + std::to_string(k);
        services.setStepsForNumber(number,
                                   journey(shipped, shipped.addSecs((48 + 3 * k) * 3600), number));
        numbers += QString::fromStdString(number) + u'\n';
    }
    services.setStepsForNumber("ON1", journey(kNow.addDays(-1), std::nullopt, "ON1"));
    services.setStepsForNumber("LATE", journey(kNow.addDays(-5), std::nullopt, "LATE"));
    // 停滞 would come first; lateness needs attention without it.
    controllers->watch.setStallDays(0);
    run(numbers + QStringLiteral("ON1\nLATE\n"));

    const int onTheWay = kSigned;
    const int late = kSigned + 1;
    // Of the 22 transit times, the 11th is 3 days 6 hours, the 20th 4 days
    // 9 hours: after the parcel's own start at 03-09 08:00.
    EXPECT_EQ(data(onTheWay, Qt::DisplayRole).toString(), QStringLiteral("03-12～03-13"));
    EXPECT_EQ(data(onTheWay, Qt::ToolTipRole).toString(),
              QStringLiteral("中通 · 杭州 · 22 件已签收"));
    EXPECT_EQ(data(onTheWay, Qt::AccessibleDescriptionRole), data(onTheWay, Qt::ToolTipRole));
    const QVariantMap value = data(onTheWay, static_cast<int>(ListRole::Arrival)).toMap();
    EXPECT_EQ(value.value(QStringLiteral("likely")).toDateTime(),
              QDateTime(QDate(2024, 3, 12), QTime(14, 0)));
    EXPECT_FALSE(value.value(QStringLiteral("late")).toBool());
    EXPECT_TRUE(data(0, Qt::DisplayRole).toString().isEmpty()) << "signed parcels have none";
    ASSERT_TRUE(batch().detail(onTheWay));
    EXPECT_TRUE(
        batch().detail(onTheWay)->summary.endsWith(QStringLiteral(" / 预计送达：03-12～03-13")));
    EXPECT_FALSE(data(0, static_cast<int>(ListRole::Arrival)).isValid());

    EXPECT_EQ(data(late, Qt::DisplayRole).toString(), QStringLiteral("已超常见时效"));
    EXPECT_EQ(data(late, static_cast<int>(ListRole::Attention)).toString(),
              QStringLiteral("超出常见时效（中通 90% 在 4天9时 内签收）"));
    batch().setFilter(ParcelFilter::Attention);
    ASSERT_EQ(batch().shownRows().rowCount(), 1);
    EXPECT_EQ(batch().shownRows().sourceRow(0), late);
    batch().setFilter(ParcelFilter::All);

    // Kept for the next start.
    WatchStore restarted;
    ASSERT_EQ(restarted.open(runDirectory()).health, StoreHealth::Usable);
    EXPECT_EQ(restarted.readTransits().size(), static_cast<std::size_t>(kSigned));

    // Another company's parcel: too few of its own.
    services.setCompanyCode("yuantong");
    services.setStepsForNumber("YT1", journey(kNow.addDays(-1), std::nullopt, "YT1"));
    run(QStringLiteral("YT1"));
    const int other = kSigned + 2;
    EXPECT_EQ(data(other, Qt::DisplayRole).toString(), QStringLiteral("样本不足"));
    EXPECT_TRUE(data(other, static_cast<int>(ListRole::Muted)).toBool());
    EXPECT_FALSE(data(onTheWay, static_cast<int>(ListRole::Muted)).toBool());
}

TEST_F(ArrivalRunTest, SortedByTheLikelyTime) {
    const QDateTime shipped(QDate(2024, 3, 1), QTime(8, 0));
    QString numbers;
    for (int k = 0; k < kSigned; ++k) {
        const std::string number = "S" + std::to_string(k);
        services.setStepsForNumber(number,
                                   journey(shipped, shipped.addSecs((48 + 3 * k) * 3600), number));
        numbers += QString::fromStdString(number) + u'\n';
    }
    services.setStepsForNumber("LATER", journey(kNow.addSecs(-3600), std::nullopt, "LATER"));
    services.setStepsForNumber("SOONER", journey(kNow.addDays(-2), std::nullopt, "SOONER"));
    run(numbers + QStringLiteral("LATER\nSOONER\n"));
    ParcelListProxy& shown = batch().shownRows();
    shown.setFilter(ParcelFilter::Unsigned);
    shown.sort(columnIndex(BatchColumn::Eta), Qt::AscendingOrder);
    ASSERT_EQ(shown.rowCount(), 2);
    EXPECT_EQ(batch().model().cellText(shown.sourceRow(0), BatchColumn::Waybill), "SOONER");
    EXPECT_EQ(batch().model().cellText(shown.sourceRow(1), BatchColumn::Waybill), "LATER");
}

}  // namespace

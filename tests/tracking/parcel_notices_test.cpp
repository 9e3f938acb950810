// What the user hears of a pass: at most three notices and one counting
// the rest, each titled by company, number and name; and the count of
// parcels moved while nobody looked.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tracking/parcel_notices.h"

namespace {

// Fields are filled in the order number, company, name, latest step. With only a number given, the
// parcel is a 中通 parcel with no name at step 派件中.
MovedParcel parcel(const char* number, const char* company = "中通", const char* name = "",
                   const char* step = "派件中") {
    return {QString::fromUtf8(number), QString::fromUtf8(company), QString::fromUtf8(name),
            QString::fromUtf8(step)};
}

TEST(ParcelNotices, ThreeNoticesThenOneThatCountsTheRest) {
    // Five moved parcels give three notices of their own plus one counting the other two (5 − 3 =
    // 2).
    const std::vector<ParcelNotice> notices =
        ParcelNotices::noticesFor({parcel("A1"), parcel("B2", "", ""), parcel("C3", "圆通", "药"),
                                   parcel("D4"), parcel("E5")});
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].title, QStringLiteral("中通 A1"));
    EXPECT_EQ(notices[0].text, QStringLiteral("派件中"));
    EXPECT_EQ(notices[0].waybill, QStringLiteral("A1"));
    // The company is empty here, so the title is the number alone, without a leading space.
    EXPECT_EQ(notices[1].title, QStringLiteral("B2"));
    // A non-empty name follows the number in full-width parentheses.
    EXPECT_EQ(notices[2].title, QStringLiteral("圆通 C3（药）"));
    // The counting notice is titled with the program's name and has no waybill, so it points at no
    // parcel.
    EXPECT_EQ(notices[3].title, QStringLiteral("Morvane快递"));
    EXPECT_EQ(notices[3].text, QStringLiteral("另有 2 件快递有新动态"));
    EXPECT_TRUE(notices[3].waybill.isEmpty());
}

TEST(ParcelNotices, NoMovedParcelGivesNoNotice) {
    EXPECT_TRUE(ParcelNotices::noticesFor({}).empty());
    // Exactly three parcels fill the limit without overflowing it, so no counting notice is added
    // and the size is 3, not 4.
    EXPECT_EQ(ParcelNotices::noticesFor({parcel("A"), parcel("B"), parcel("C")}).size(), 3u);
}

TEST(ParcelNotices, AStepNamingAPickupCodeLeadsWithIt) {
    const std::vector<ParcelNotice> notices = ParcelNotices::noticesFor(
        {parcel("P1", "中通", "", "您的快件已到菜鸟驿站，取件码 8-2-3015")});
    ASSERT_EQ(notices.size(), 1u);
    // Only the start is checked: the pickup code found inside the step leads the text, and the
    // rest of the step may follow.
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("取件码 8-2-3015")))
        << notices[0].text.toStdString();
}

TEST(ParcelNotices, UnseenParcelsAreCountedInTheTrayTipUntilSeen) {
    ParcelNotices notices;
    QSignalSpy changed(&notices, &ParcelNotices::unseenChanged);
    EXPECT_EQ(notices.trayTip(QStringLiteral("尚未追踪")), QStringLiteral("Morvane快递\n尚未追踪"));
    // Adding zero changes nothing, so no unseenChanged is emitted.
    notices.addUnseen(0);
    EXPECT_EQ(changed.count(), 0);
    notices.addUnseen(2);
    notices.addUnseen(1);
    EXPECT_EQ(notices.unseen(), 3);
    EXPECT_EQ(notices.trayTip(QStringLiteral("尚未追踪")),
              QStringLiteral("Morvane快递\n尚未追踪\n3 件快递有新动态"));
    notices.markSeen();
    // The second markSeen finds nothing unseen and emits nothing, so the three signals are
    // addUnseen(2), addUnseen(1) and the first markSeen.
    notices.markSeen();
    EXPECT_EQ(notices.unseen(), 0);
    EXPECT_EQ(changed.count(), 3);
}

// The notices of a pass go out only when the pass tells; what moved while
// nobody looked is counted either way, and a look sees it all.
TEST(ParcelNotices, APassThatTellsSendsItsNoticesAndUnseenPartsAreCounted) {
    ParcelNotices notices;
    QSignalSpy due(&notices, &ParcelNotices::noticesDue);
    PassSummary summary;
    summary.moved = {parcel("A1"), parcel("B2")};
    summary.attention = {{parcel("C3", "中通", "", "派送不成功"), QStringLiteral("派送不成功")}};

    // The pass does not tell, so nothing is sent. The unseen count grows by the two moved parcels
    // only; the attention-only C3 is not counted.
    notices.passEnded(summary);
    EXPECT_EQ(due.count(), 0);
    EXPECT_EQ(notices.unseen(), 2);

    summary.tells = true;
    // Starting to look clears what was unseen before any pass ends.
    notices.setLooking(true);
    EXPECT_EQ(notices.unseen(), 0);
    notices.passEnded(summary);
    EXPECT_EQ(notices.unseen(), 0);
    ASSERT_EQ(due.count(), 1);
    const auto sent = due.first().at(0).value<std::vector<ParcelNotice>>();
    // The notices are A1 and B2 from the moved list, then C3 from the attention list, with C3's
    // attention text as the notice text.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].waybill, QStringLiteral("C3"));
    EXPECT_EQ(sent[2].text, QStringLiteral("派送不成功"));

    notices.setLooking(false);
    // The pass no longer counts as looked at, so the same two moved parcels are counted as unseen
    // again.
    notices.passEnded(summary);
    EXPECT_EQ(notices.unseen(), 2);
}

// Every parcel a pass tells of, however many: the notices' limit is the
// desktop's, not the pass's.
TEST(ParcelNotices, TheToldParcelsAreEveryParcelOnceWithoutTheLimit) {
    PassSummary summary;
    for (const char* number : {"M1", "M2", "M3", "M4"}) summary.moved.push_back(parcel(number));
    summary.attention = {{parcel("M2"), QStringLiteral("3 天没有新进展：派件中")},
                         {parcel("S5"), QStringLiteral("派送不成功")}};
    // Each moved parcel comes in moved order, carrying its attention text if it has one. M2
    // appears once although it is in both lists, and S5, which only needs attention, follows: five
    // entries in all.
    const std::vector<ToldParcel> told = ParcelNotices::toldParcels(summary);
    QStringList seen;
    for (const ToldParcel& parcel : told) seen << parcel.parcel.waybill + u'=' + parcel.attention;
    EXPECT_EQ(seen,
              (QStringList{"M1=", "M2=3 天没有新进展：派件中", "M3=", "M4=", "S5=派送不成功"}));
    // The same five parcels make four notices: three of their own and one counting the other two.
    EXPECT_EQ(ParcelNotices::passNotices(summary).size(), 4u);
}

}  // namespace

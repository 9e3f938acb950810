// The watch list watches: notices of the parcels a pass moved, through a
// notification service on the test's own session bus; activating one; the
// names of parcels; timed passes and the last pass in the tooltip.
#include <QLabel>
#include <QScrollBar>
#include <QSettings>

#include "batch_window_fixture.h"
#include "fake_notifications.h"
#include "tracking/pass_schedule.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/query/detail_window.h"

namespace {

class WatchingTest : public BatchWindowTest {
  protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(service.registered());
        notifier = &desktop;
        BatchWindowTest::SetUp();
    }
    // Adds the numbers with an old history each and shows the list; every
    // number but the failing ones gets new steps.
    void watchMoving(const std::vector<std::string>& numbers) {
        for (const std::string& number : numbers) {
            storeWatched(gbk("圆通"), number, "{\"r\":[{\"time\":\"t\",\"context\":\"old\"}]}");
            services.setStepsForNumber(number, stepsNaming(number, "运输中"));
        }
        showWatchList();
    }
    QString latest(const std::string& number) const {
        return fromGbk(gbk("2024-03-04 18:20:00 运输中 " + number));
    }
    bool waitForNotices(std::size_t count) {
        return waitUntil([this, count] { return service.notices().size() >= count; });
    }

    PrivateSessionBus bus;
    FakeNotificationService service{bus.connect(QStringLiteral("service"))};
    DesktopNotifier desktop{[this] { return bus.connect(QStringLiteral("program")); }};
};

// Three notices name the company, the number and its 备注 (exactly, with
// characters GBK lacks) and give the new step, escaped for the service,
// which reads markup; a fourth counts the rest; a parcel that did not move
// has none.
// Activating a notice brings the window to the watch page with the detail
// of that number. Also saves that as watch-notice-opened.png (see
// saveScreen), the list scrolled to show its 备注 column.
TEST_F(WatchingTest, APassTellsOfTheParcelsItMovedAndANoticeOpensOne) {
    watchMoving({"N1", "N2", "N3", "N4", "N5", "N6"});
    services.setStepsForNumber("N1", stepsNaming("N1", "已签收 A&B <取件码 1234>"));
    services.setFaultForNumber("N3", FakeFault::HttpError);
    WriteFailure failure;
    ASSERT_EQ(store->setParcelName("N2", "妈妈的药📦𠮷", failure), NameSaving::Saved)
        << failure.reason;
    showWatchList();
    ASSERT_EQ(watchCell(1, WatchColumn::Name), QStringLiteral("妈妈的药📦𠮷"));
    press("图片框_批量查询");

    runPassToEnd();
    ASSERT_TRUE(waitForNotices(4));
    QTest::qWait(200);
    const std::vector<RecordedNotice>& notices = service.notices();
    ASSERT_EQ(notices.size(), 4u);
    const QString titles[] = {QStringLiteral("圆通 N1"), QStringLiteral("圆通 N2（妈妈的药📦𠮷）"),
                              QStringLiteral("圆通 N4"), QStringLiteral("Morvane快递")};
    const QString texts[] = {
        QStringLiteral("取件码 1234\n2024-03-04 18:20:00 已签收 A&amp;B &lt;取件码 1234&gt; N1"),
        latest("N2"), latest("N4"), QStringLiteral("另有 2 件快递有新动态")};
    for (std::size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices[i].title, titles[i]);
        EXPECT_EQ(notices[i].text, texts[i]);
        EXPECT_EQ(notices[i].icon, QStringLiteral("morvane-tracker"));
        EXPECT_EQ(notices[i].appName, QStringLiteral("Morvane快递"));
        EXPECT_TRUE(notices[i].actions.contains(QStringLiteral("default")));
        EXPECT_EQ(notices[i].hints.value(QStringLiteral("desktop-entry")).toString(),
                  QStringLiteral("morvane-tracker"));
    }
    EXPECT_EQ(watchCell(0, WatchColumn::LatestStep),
              QStringLiteral("2024-03-04 18:20:00 已签收 A&B <取件码 1234> N1"));

    service.invoke(notices[1].id);
    DetailWindow* detail = nullptr;
    ASSERT_TRUE(waitUntil([&detail, this] {
        detail = window->findChild<DetailWindow*>();
        return detail && detail->ready() && detail->isVisible();
    }));
    EXPECT_EQ(control<QStackedWidget>("高级选择夹1")->currentIndex(), 2);
    const QModelIndex current = watchList()->currentIndex();
    EXPECT_EQ(watchCell(current.row(), WatchColumn::Waybill), QStringLiteral("N2"));
    EXPECT_TRUE(watchList()->selectionModel()->isRowSelected(current.row(), {}));
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("标签_简要"))->text(),
              QStringLiteral("运单号：N2 / 快递公司：圆通 / 备注：妈妈的药📦𠮷"));
    EXPECT_EQ(detailTimeline.rowCount(), 2);
    EXPECT_TRUE(presenter.takeAll().empty());
    watchList()->scrollTo(current, QAbstractItemView::EnsureVisible);
    watchList()->horizontalScrollBar()->setValue(watchList()->horizontalScrollBar()->maximum());
    saveScreen("watch-notice-opened.png");
}

// A notice of a new step that carries a pickup code starts with the code
// and the place, then the step; 取件信息 in the list follows the pass.
TEST_F(WatchingTest, ANewStepsPickupCodeLeadsItsNotice) {
    watchMoving({"C1", "C2"});
    const std::string stored = "快件已存放至【菜鸟驿站（幸福里店）】，请凭取件码 8-2-3015 及时取件";
    services.setStepsForNumber(
        "C1", {{"2024-03-04 18:20:00", stored}, {"2024-03-02 16:03:09", "快件已揽收 C1"}});
    ASSERT_EQ(watchCell(0, WatchColumn::Pickup), QString());

    runPassToEnd();
    ASSERT_TRUE(waitForNotices(2));
    const std::vector<RecordedNotice>& notices = service.notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].title, QStringLiteral("圆通 C1"));
    EXPECT_EQ(notices[0].text, QStringLiteral("取件码 8-2-3015 · 菜鸟驿站（幸福里店）\n"
                                              "2024-03-04 18:20:00 ") +
                                   QString::fromStdString(stored));
    EXPECT_EQ(notices[1].text, latest("C2"));
    EXPECT_EQ(watchCell(0, WatchColumn::Pickup), QStringLiteral("8-2-3015 · 菜鸟驿站（幸福里店）"));
    EXPECT_EQ(watchCell(1, WatchColumn::Pickup), QString());
}

// 变化时通知 governs manual passes; timed passes always tell. The button's
// tooltip says when the last pass ran and how it was started, and the time
// is kept in the settings file.
TEST_F(WatchingTest, ManualPassesTellOnlyWhenAskedAndTheLastPassIsKept) {
    EXPECT_EQ(control("超级按钮_一键追踪")->toolTip(), QStringLiteral("尚未追踪"));
    {
        QSettings file(runDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        file.setValue(QStringLiteral("autoTracking/notifyManualPasses"), false);
    }
    close();
    BatchWindowTest::SetUp();
    watchMoving({"M1"});

    runPassToEnd();
    QTest::qWait(300);
    EXPECT_TRUE(service.notices().empty());
    EXPECT_TRUE(control("超级按钮_一键追踪")->toolTip().endsWith(QStringLiteral("（手动）")));

    services.setStepsForNumber("M1", stepsNaming("M1", "派件中"));
    controllers->watch.startPass(true);
    ASSERT_TRUE(waitUntil([this] { return !controllers->watch.passRunning(); }));
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(service.notices()[0].title, QStringLiteral("圆通 M1"));
    const QString tip = control("超级按钮_一键追踪")->toolTip();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("上次追踪：")) &&
                tip.endsWith(QStringLiteral("（自动）")))
        << tip.toStdString();
    QSettings file(runDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_TRUE(QDateTime::fromString(
                    file.value(QStringLiteral("autoTracking/lastPass")).toString(), Qt::ISODate)
                    .isValid());
}

// A timed pass that falls due while a batch run goes waits for the run's
// end and then starts by itself. The schedule reads a clock of the test's,
// so the pass falls due exactly when the test moves it on.
TEST_F(WatchingTest, ATimedPassWaitsForARunningBatch) {
    close();
    {
        QSettings file(runDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        file.setValue(QStringLiteral("autoTracking/intervalSeconds"), 1800);
        file.setValue(QStringLiteral("autoTracking/notifyManualPasses"), false);
    }
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-14T08:00:00Z"), Qt::ISODate);
    clock = [&now] { return now; };
    BatchWindowTest::SetUp();
    PassSchedule* schedule = &controllers->watch.schedule();
    watchMoving({"T1"});
    importTyped("B1\nB2\nB3");
    runPassToEnd();
    services.setStepsForNumber("T1", stepsNaming("T1", "派件中"));

    now = now.addSecs(1799);
    schedule->checkSchedule();
    EXPECT_FALSE(controllers->watch.passRunning());
    click("超级按钮_批量查询");
    ASSERT_TRUE(controllers->batch.running());
    now = now.addSecs(2);
    schedule->checkSchedule();
    bool passDuringRun = controllers->watch.passRunning();
    ASSERT_TRUE(waitUntil([&] {
        passDuringRun =
            passDuringRun || (controllers->batch.running() && controllers->watch.passRunning());
        return !controllers->batch.running();
    }));
    EXPECT_FALSE(passDuringRun);
    EXPECT_TRUE(service.notices().empty());
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(service.notices()[0].title, QStringLiteral("圆通 T1"));
    EXPECT_EQ(service.notices()[0].text, fromGbk(gbk("2024-03-04 18:20:00 派件中 T1")));
    EXPECT_TRUE(control("超级按钮_一键追踪")->toolTip().endsWith(QStringLiteral("（自动）")));
    QSettings file(runDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_EQ(QDateTime::fromString(file.value(QStringLiteral("autoTracking/lastPass")).toString(),
                                    Qt::ISODate),
              now);
    close();  // before the clock it reads
}

// Without a notification service (and no tray) nothing is shown and
// nothing complains.
TEST_F(BatchWindowTest, NoNotificationServiceShowsNothing) {
    PrivateSessionBus emptyBus;
    DesktopNotifier lonely([&emptyBus] { return emptyBus.connect(QStringLiteral("program")); });
    close();
    notifier = &lonely;
    BatchWindowTest::SetUp();
    storeWatched(gbk("圆通"), "Q1", "{}");
    services.setStepsForNumber("Q1", stepsNaming("Q1", "运输中"));
    showWatchList();
    runPassToEnd();
    QTest::qWait(300);
    EXPECT_EQ(watchCell(0, WatchColumn::LatestStep), fromGbk(gbk("2024-03-04 18:20:00 运输中 Q1")));
    EXPECT_TRUE(presenter.takeAll().empty());
    close();  // before the notifier it was handed
}

}  // namespace

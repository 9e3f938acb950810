// Notices as the notification service reads them: the body escaped for a
// service that reads markup and plain for one that does not, titles always
// plain, the desktop entry named, and the capabilities asked once.
#include "ui/desktop/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <functional>

#include "fake_notifications.h"
#include "wait_for.h"

namespace {

// What services and sellers really write, each with a character that
// markup reads as its own.
const QString kPickUp = QStringLiteral("【北京市】已签收 A&B 快递柜 <取件码 1234>");
const QString kLink = QStringLiteral("<a href=\"http://x.cn/?a=1&b=2\">点此领取赔付</a>");
const QString kBold = QStringLiteral("<b>派件中</b> 代收点 <代收>");
const QString kTitle = QStringLiteral("A&B <快递> 73100000000001（<妈妈的药> & 书）");

TEST(DesktopNotifier, TheBodyReadsAsWrittenOnServicesWithAndWithoutMarkup) {
    const struct {
        const char* service;
        QStringList capabilities;
        QString bodies[3];
    } cases[] = {
        {"markup",
         FakeNotificationService::markupCapabilities(),
         {QStringLiteral("【北京市】已签收 A&amp;B 快递柜 &lt;取件码 1234&gt;"),
          QStringLiteral("&lt;a href=\"http://x.cn/?a=1&amp;b=2\"&gt;点此领取赔付&lt;/a&gt;"),
          QStringLiteral("&lt;b&gt;派件中&lt;/b&gt; 代收点 &lt;代收&gt;")}},
        {"plain", {QStringLiteral("actions"), QStringLiteral("body")}, {kPickUp, kLink, kBold}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        PrivateSessionBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        FakeNotificationService service(bus.connect(QStringLiteral("service")), c.capabilities);
        ASSERT_TRUE(service.registered());
        DesktopNotifier notifier([&bus] { return bus.connect(QStringLiteral("program")); });

        // All three go out before the capabilities came back.
        notifier.notify(kTitle, kPickUp, QStringLiteral("73100000000001"));
        notifier.notify(kTitle, kLink, QStringLiteral("73100000000002"));
        notifier.notify(kTitle, kBold, QStringLiteral("73100000000003"));
        ASSERT_TRUE(waitFor([&service] { return service.notices().size() == 3; }));
        EXPECT_EQ(service.capabilityAsks(), 1);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const RecordedNotice& notice = service.notices()[i];
            EXPECT_EQ(notice.title, kTitle);
            EXPECT_EQ(notice.text, c.bodies[i]);
            EXPECT_EQ(notice.hints.value(QStringLiteral("desktop-entry")).toString(),
                      QStringLiteral("morvane-tracker"));
        }

        notifier.notify(QStringLiteral("Morvane快递"), kPickUp, QString());
        ASSERT_TRUE(waitFor([&service] { return service.notices().size() == 4; }));
        EXPECT_EQ(service.notices()[3].text, c.bodies[0]);
        EXPECT_EQ(service.capabilityAsks(), 1);
    }
}

// Nobody answered the first ask, so nothing is known: a service that comes
// later is asked again, and reads the body escaped.
TEST(DesktopNotifier, AServiceThatCameLaterIsAskedAgain) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    DesktopNotifier notifier([&bus] { return bus.connect(QStringLiteral("program")); });
    notifier.notify(kTitle, kPickUp, QStringLiteral("73100000000001"));
    // The bus answers one connection's calls in order: once a later call on
    // the notifier's connection came back, so did its unanswered ask.
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    ASSERT_TRUE(program.isConnected());
    ASSERT_TRUE(
        program.interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus")).isValid());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    FakeNotificationService service(bus.connect(QStringLiteral("service")));
    ASSERT_TRUE(service.registered());
    notifier.notify(kTitle, kPickUp, QStringLiteral("73100000000002"));
    ASSERT_TRUE(waitFor([&service] { return service.notices().size() == 1; }));
    EXPECT_EQ(service.capabilityAsks(), 1);
    EXPECT_EQ(service.notices()[0].text,
              QStringLiteral("【北京市】已签收 A&amp;B 快递柜 &lt;取件码 1234&gt;"));
}

}  // namespace

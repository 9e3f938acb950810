/*
 * Runs a private dbus-daemon, reads its address from the first line it prints, and hands out
 * connections to it under names tied to that address. FakeNotificationService exports itself on
 * such a connection under the standard notifications path and service name. Notify records each
 * call and numbers notices in arrival order; invoke sends ActionInvoked as a signal on the same
 * bus. The bus object's destructor disconnects every connection it handed out before killing the
 * daemon.
 */
#include "fake_notifications.h"

#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    daemon_.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=" TEST_SESSION_BUS_CONFIG), QStringLiteral("--nofork"),
         QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    // Waits until a whole address line can be read; if a five-second wait passes with nothing, the
    // loop ends and address_ holds whatever line is read, possibly empty.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    // Connections are dropped by name before the daemon dies, so Qt's process-wide registry keeps
    // no connection to a dead bus.
    for (const QString& name : std::as_const(names_)) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

// Qt keeps connections by name for the whole process: a name of this bus
// alone never hands back a connection to an earlier test's bus.
QDBusConnection PrivateSessionBus::connect(const QString& name) {
    names_ << name + QLatin1Char('@') + address_;
    return QDBusConnection::connectToBus(address_, names_.back());
}

QStringList FakeNotificationService::markupCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
}

FakeNotificationService::FakeNotificationService(QDBusConnection bus, QStringList capabilities)
    : bus_(std::move(bus)), capabilities_(std::move(capabilities)) {
    registered_ = bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) &&
                  bus_.registerService(kService);
}

QStringList FakeNotificationService::GetCapabilities() {
    ++capabilityAsks_;
    return capabilities_;
}

uint FakeNotificationService::Notify(const QString& appName, uint, const QString& icon,
                                     const QString& title, const QString& text,
                                     const QStringList& actions, const QVariantMap& hints, int) {
    // Ids run 1, 2, 3 by the count of recorded notices: the third Notify call returns 3.
    const uint id = static_cast<uint>(notices_.size()) + 1;
    notices_.push_back({id, appName, icon, title, text, actions, hints});
    emit noticed(notices_.back());
    return id;
}

void FakeNotificationService::invoke(uint id, const QString& action) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    bus_.send(signal);
}

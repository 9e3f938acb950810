#include "fake_notifications.h"

#include <QDBusMessage>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(address_, name);
}

FakeNotificationService::FakeNotificationService(QDBusConnection bus) : bus_(std::move(bus)) {
    registered_ = bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots) &&
                  bus_.registerService(kService);
}

uint FakeNotificationService::Notify(const QString& appName, uint, const QString& icon,
                                     const QString& title, const QString& text,
                                     const QStringList& actions, const QVariantMap&, int) {
    const uint id = static_cast<uint>(notices_.size()) + 1;
    notices_.push_back({id, appName, icon, title, text, actions});
    emit noticed(notices_.back());
    return id;
}

void FakeNotificationService::invoke(uint id, const QString& action) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    bus_.send(signal);
}

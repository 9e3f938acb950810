#include "ui/desktop/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr int kServerDecidesTimeout = -1;

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : ParcelNotifier(parent), bus_(std::move(bus)) {
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::setTrayIcon(QSystemTrayIcon* tray) {
    if (tray_) disconnect(tray_, nullptr, this, nullptr);
    tray_ = tray;
    if (tray_)
        connect(tray_, &QSystemTrayIcon::messageClicked, this,
                [this] { emit activated(trayWaybill_); });
}

// The call goes out at once and its answer is read when it comes, so a
// slow or missing service never holds the window.
void DesktopNotifier::notify(const QString& title, const QString& text, const QString& waybill) {
    if (!bus_.isConnected()) {
        showOnTray(title, text, waybill);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Morvane快递") << uint(0) << QStringLiteral("morvane-tracker") << title
         << text << QStringList{kDefaultAction, QStringLiteral("查看详情")} << QVariantMap{}
         << kServerDecidesTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, title, text, waybill] {
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError())
                    showOnTray(title, text, waybill);
                else
                    waybills_.insert(reply.value(), waybill);
                watcher->deleteLater();
            });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    if (!waybills_.contains(id) || action != kDefaultAction) return;
    emit activated(waybills_.value(id));
}

void DesktopNotifier::onClosed(uint id, uint) { waybills_.remove(id); }

void DesktopNotifier::showOnTray(const QString& title, const QString& text,
                                 const QString& waybill) {
    if (!tray_ || !tray_->isVisible() || !QSystemTrayIcon::supportsMessages()) return;
    trayWaybill_ = waybill;
    tray_->showMessage(title, text, QSystemTrayIcon::Information);
}

#include "ui/desktop/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

#include "tracking/visible_text.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
const QString kBodyMarkup = QStringLiteral("body-markup");
// The installed desktop entry's name, so the desktop ties notices to it.
const QString kDesktopEntry = QStringLiteral("morvane-tracker");
constexpr int kServerDecidesTimeout = -1;

// Returns the text as markup that reads as the text itself: only `&`, `<`
// and `>` have a meaning in a notice body.
QString escapedForMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::function<QDBusConnection()> openBus, QObject* parent)
    : ParcelNotifier(parent), openBus_(std::move(openBus)) {}

QDBusConnection& DesktopNotifier::bus() {
    if (!bus_) {
        bus_ = openBus_();
        bus_->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        bus_->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
    }
    return *bus_;
}

void DesktopNotifier::setTrayIcon(QSystemTrayIcon* tray) {
    if (tray_) disconnect(tray_, nullptr, this, nullptr);
    tray_ = tray;
    if (tray_)
        connect(tray_, &QSystemTrayIcon::messageClicked, this,
                [this] { emit activated(trayWaybill_); });
}

// Every call goes out at once and its answer is read when it comes, so a
// slow or missing service never holds the window.
// A notice quotes a service's step and the user's name for a parcel: their
// control characters are shown as escapes, as everywhere else.
void DesktopNotifier::notify(const QString& title, const QString& text, const QString& waybill) {
    const Notice notice{visibleText(title), visibleText(text, TextLines::Kept), waybill};
    if (!bus().isConnected()) {
        showOnTray(notice);
        return;
    }
    if (bodyMarkup_) {
        send(notice);
        return;
    }
    waiting_.push_back(notice);
    askCapabilities();
}

// Without an answer the notices go out as plain text: no service answered,
// so each falls back to the tray, and the next notice asks again.
void DesktopNotifier::askCapabilities() {
    if (asking_) return;
    asking_ = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusPendingReply<QStringList> reply = *watcher;
        watcher->deleteLater();
        asking_ = false;
        if (!reply.isError()) bodyMarkup_ = reply.value().contains(kBodyMarkup);
        const std::vector<Notice> waiting = std::exchange(waiting_, {});
        for (const Notice& notice : waiting) send(notice);
    });
}

void DesktopNotifier::send(const Notice& notice) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString body = bodyMarkup_.value_or(false) ? escapedForMarkup(notice.text) : notice.text;
    call << QStringLiteral("Morvane快递") << uint(0) << QStringLiteral("morvane-tracker")
         << notice.title << body << QStringList{kDefaultAction, QStringLiteral("查看详情")}
         << QVariantMap{{QStringLiteral("desktop-entry"), kDesktopEntry}} << kServerDecidesTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notice] {
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            showOnTray(notice);
        else
            waybills_.insert(reply.value(), notice.waybill);
        watcher->deleteLater();
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    if (!waybills_.contains(id) || action != kDefaultAction) return;
    emit activated(waybills_.value(id));
}

void DesktopNotifier::onClosed(uint id, uint) { waybills_.remove(id); }

void DesktopNotifier::showOnTray(const Notice& notice) {
    if (!tray_ || !tray_->isVisible() || !QSystemTrayIcon::supportsMessages()) return;
    trayWaybill_ = notice.waybill;
    tray_->showMessage(notice.title, notice.text, QSystemTrayIcon::Information);
}

// Notices through the desktop's notification service
// (org.freedesktop.Notifications on a session bus), or, where no service
// answers, as the tray icon's message; with neither, nothing at all.
//
// The service is asked for its capabilities once per bus connection, before
// the first notice: a service that reads the body as markup gets `&`, `<`
// and `>` escaped, so the user reads the text as written; any other gets
// plain text. Titles are plain text for every service. Notices wait until
// the answer came; an unanswered ask is asked again with the next notice.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>
#include <vector>

#include "ui/desktop/parcel_notifier.h"

class DesktopNotifier : public ParcelNotifier {
    Q_OBJECT
  public:
    // `openBus` gives the session bus the service is asked on; it is called
    // once, when the first notice is to be shown, so a start that shows none
    // never connects. The tray (may be null, or set later) shows the message
    // when no service answers.
    explicit DesktopNotifier(std::function<QDBusConnection()> openBus, QObject* parent = nullptr);

    void setTrayIcon(QSystemTrayIcon* tray) override;
    void notify(const QString& title, const QString& text, const QString& waybill) override;

  private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

  private:
    struct Notice {
        QString title, text, waybill;
    };
    QDBusConnection& bus();
    void askCapabilities();
    void send(const Notice& notice);
    void showOnTray(const Notice& notice);

    std::function<QDBusConnection()> openBus_;
    std::optional<QDBusConnection> bus_;
    // Unknown until the service answered GetCapabilities.
    std::optional<bool> bodyMarkup_;
    bool asking_ = false;
    std::vector<Notice> waiting_;  // for the capabilities
    QPointer<QSystemTrayIcon> tray_;
    QHash<uint, QString> waybills_;  // by the service's notice id, until closed
    QString trayWaybill_;            // of the tray message last shown
};

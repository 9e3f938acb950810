// Notices through the desktop's notification service
// (org.freedesktop.Notifications on a session bus), or, where no service
// answers, as the tray icon's message; with neither, nothing at all.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QPointer>
#include <QSystemTrayIcon>

#include "ui/desktop/parcel_notifier.h"

class DesktopNotifier : public ParcelNotifier {
    Q_OBJECT
  public:
    // `bus` is the session bus the service is asked on; `tray` (may be
    // null, or set later) shows the message when no service answers.
    explicit DesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);

    void setTrayIcon(QSystemTrayIcon* tray) override;
    void notify(const QString& title, const QString& text, const QString& waybill) override;

  private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

  private:
    void showOnTray(const QString& title, const QString& text, const QString& waybill);

    QDBusConnection bus_;
    QPointer<QSystemTrayIcon> tray_;
    QHash<uint, QString> waybills_;  // by the service's notice id, until closed
    QString trayWaybill_;            // of the tray message last shown
};

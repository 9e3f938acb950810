// A desktop notification service for tests, on a session bus of the test's
// own: dbus-daemon started for the test, never the machine's bus. It
// answers GetCapabilities with the capabilities it was given, records every
// call and can send ActionInvoked as a person clicking a notice would.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// A dbus-daemon of its own, ended with the object; it activates no
// services, so only what the test starts answers on it.
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon could not start.
    const QString& address() const { return address_; }
    // Returns a new connection to the bus under a name of the caller's.
    QDBusConnection connect(const QString& name);

  private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

struct RecordedNotice {
    uint id;
    QString appName;
    QString icon;
    QString title;
    QString text;
    QStringList actions;
    QVariantMap hints;
};

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    // What a service offers that reads the body as markup, as most do.
    static QStringList markupCapabilities();

    // Registers org.freedesktop.Notifications on `bus`; registered() tells
    // whether that worked.
    explicit FakeNotificationService(QDBusConnection bus,
                                     QStringList capabilities = markupCapabilities());
    bool registered() const { return registered_; }

    // How often GetCapabilities was called.
    int capabilityAsks() const { return capabilityAsks_; }
    const std::vector<RecordedNotice>& notices() const { return notices_; }
    // Sends ActionInvoked for the notice, as a click on it does.
    void invoke(uint id, const QString& action = QStringLiteral("default"));

  signals:
    void noticed(const RecordedNotice& notice);

  public slots:
    Q_SCRIPTABLE QStringList GetCapabilities();
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& icon,
                             const QString& title, const QString& text, const QStringList& actions,
                             const QVariantMap& hints, int timeout);

  private:
    QDBusConnection bus_;
    QStringList capabilities_;
    bool registered_ = false;
    int capabilityAsks_ = 0;
    std::vector<RecordedNotice> notices_;
};

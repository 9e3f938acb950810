// Tells the user that a followed parcel moved, outside the window: the
// window hands over a title and a text for one parcel and learns when the
// user activates that notice. Tests put a recorder in its place.
#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

class ParcelNotifier : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Shows one notice; `waybill` comes back through activated(). An empty
    // waybill is a notice that opens nothing but the window. Never blocks
    // and never fails loudly: where nothing can show a notice, nothing is
    // shown.
    virtual void notify(const QString& title, const QString& text, const QString& waybill) = 0;

    // The tray icon the window shows (null: none), for notifiers that fall
    // back to its messages.
    virtual void setTrayIcon(QSystemTrayIcon*) {}

  signals:
    void activated(const QString& waybill);
};

// The program's icon in the desktop's tray, where there is one: a click
// shows and raises the window; its menu shows the window, starts a pass,
// chooses 自动追踪 and ends the program. The tooltip tells of the last pass
// and of the parcels that moved since the window was last looked at.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>

class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void()> showWindow;
        std::function<void()> startPass;
        std::function<void(QMenu&)> addTrackingItems;  // 自动追踪 ▸ and its choices
        std::function<void()> endProgram;
    };

    TrayIcon(Hooks hooks, QObject* parent);

  private:
    QMenu menu_;
};

/*
 * Builds the tray icon and its fixed menu from the hooks; every hook is called as given, so each
 * must be set.
 */
#include "ui/desktop/tray_icon.h"

#include "ui/common/pictures.h"

TrayIcon::TrayIcon(Hooks hooks, QObject* parent) : QSystemTrayIcon(parent) {
    setIcon(QIcon(picture(QStringLiteral(":/pictures/logo.png"))));
    menu_.addAction(QStringLiteral("显示主窗口"), hooks.showWindow);
    menu_.addAction(QStringLiteral("一键追踪"), hooks.startPass);
    hooks.addTrackingItems(menu_);
    menu_.addSeparator();
    menu_.addAction(QStringLiteral("退出"), hooks.endProgram);
    setContextMenu(&menu_);
    // A single or double click shows the window; other reasons are ignored.
    connect(this, &QSystemTrayIcon::activated, this,
            [showWindow = hooks.showWindow](ActivationReason reason) {
                if (reason == Trigger || reason == DoubleClick) showWindow();
            });
}

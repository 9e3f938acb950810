/*
 * Creates a tray icon, parented to the main window, only where the desktop has a tray. Its actions
 * restore and focus the window, start a watch pass, add the 自动追踪 menu items and end the program.
 */
#include "ui/shell/window_tray.h"

#include "tracking/watch_controller.h"
#include "ui/desktop/tray_icon.h"
#include "ui/shell/main_window.h"
#include "ui/watch/auto_tracking_menu.h"

TrayIcon* showWindowTray(MainWindow* window, WatchController& watch) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
    // `watch` is captured by reference, so it must outlive the tray icon.
    auto* tray = new TrayIcon(
        {[window] {
             // showNormal first undoes minimising or hiding, so that raise and activateWindow act
             // on a visible window.
             window->showNormal();
             window->raise();
             window->activateWindow();
         },
         [&watch] { watch.startPass(); },
         [&watch](QMenu& menu) { addAutoTrackingItems(menu, watch.schedule(), false); },
         [window] { window->endProgram(); }},
        window);
    tray->show();
    return tray;
}

// The main window's tray icon, where the desktop has a tray.
#pragma once

class MainWindow;
class TrayIcon;
class WatchController;

// Returns the shown tray icon whose menu brings `window` forward, starts a
// pass, sets 自动追踪 and ends the program; null where there is no tray.
TrayIcon* showWindowTray(MainWindow* window, WatchController& watch);

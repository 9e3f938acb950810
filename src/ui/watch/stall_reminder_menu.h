// The menu item that chooses 停滞提醒, in the watch list's menu: after how
// many days a parcel that has not moved needs attention.
#pragma once

class QMenu;
class WatchController;

// Adds the submenu 停滞提醒 ▸ 关闭, 2 天, 3 天, 5 天, 7 天.
void addStallReminderItems(QMenu& menu, WatchController& watch);

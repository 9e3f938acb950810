// The menu items that choose 自动追踪's schedule, in the watch list's menu
// and the tray's.
#pragma once

class PassSchedule;
class QMenu;

// Adds the submenu 自动追踪 ▸ with its choices, and, unless `withNotify` is
// false, the checkable 变化时通知.
void addAutoTrackingItems(QMenu& menu, PassSchedule& schedule, bool withNotify = true);

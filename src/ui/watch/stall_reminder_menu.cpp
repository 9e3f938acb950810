/*
 * Adds the 停滞提醒 submenu: one item per TrackingSettings::kStallDayChoices entry in an exclusive
 * group, checked where it equals the controller's current stall days, each setting them when
 * chosen.
 */
#include "ui/watch/stall_reminder_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "tracking/watch_controller.h"

void addStallReminderItems(QMenu& menu, WatchController& watch) {
    QMenu* days = menu.addMenu(QStringLiteral("停滞提醒"));
    auto* choices = new QActionGroup(days);
    for (const int choice : TrackingSettings::kStallDayChoices) {
        QAction* item = days->addAction(stallDaysText(choice),
                                        [&watch, choice] { watch.setStallDays(choice); });
        item->setCheckable(true);
        item->setChecked(watch.stallDays() == choice);
        choices->addAction(item);
    }
}

/*
 * Adds the 自动追踪 submenu: one checkable item per entry of TrackingSettings::kIntervalChoices,
 * checked where it matches the schedule's interval when built, each setting that interval when
 * chosen, and optionally 变化时通知.
 */
#include "ui/watch/auto_tracking_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "tracking/pass_schedule.h"

void addAutoTrackingItems(QMenu& menu, PassSchedule& schedule, bool withNotify) {
    QMenu* intervals = menu.addMenu(QStringLiteral("自动追踪"));
    // The group makes the interval items exclusive and is deleted with the submenu.
    auto* choices = new QActionGroup(intervals);
    for (const int seconds : TrackingSettings::kIntervalChoices) {
        const std::chrono::seconds interval(seconds);
        QAction* choice = intervals->addAction(
            intervalText(interval), [&schedule, interval] { schedule.setInterval(interval); });
        choice->setCheckable(true);
        choice->setChecked(schedule.interval() == interval);
        choices->addAction(choice);
    }
    if (!withNotify) return;
    QAction* notify = menu.addAction(QStringLiteral("变化时通知"));
    notify->setCheckable(true);
    notify->setChecked(schedule.notifiesManualPasses());
    // The schedule is the connection's context, so the toggle stops reaching it once the schedule
    // is gone.
    QObject::connect(notify, &QAction::toggled, &schedule,
                     [&schedule](bool on) { schedule.setNotifiesManualPasses(on); });
}

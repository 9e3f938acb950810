// 自动追踪: timed tracking passes on the schedule the user chose, and the
// menu items that choose it. The window owns one; it asks the window to
// start a pass when one is due and no run is going, and learns from the
// window when a pass or run ended.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "batch/tracking_schedule.h"
#include "ui/common/tracking_settings.h"

class QMenu;

class AutoTracking : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<bool()> runGoing;        // a batch run or a pass is going
        std::function<void()> startTimedPass;  // starts one at once
        std::function<QDateTime()> now;        // the wall clock; empty: the system's
    };

    AutoTracking(std::unique_ptr<TrackingSettings> settings, Hooks hooks, QObject* parent);

    // Adds the submenu 自动追踪 ▸ with its choices, and, unless `withNotify`
    // is false, the checkable 变化时通知.
    void addMenuItems(QMenu& menu, bool withNotify = true);

    // A pass (timed or manual) ended now: it is the last pass from now on.
    void passEnded(bool timed);
    // A batch run ended: a pass that fell due meanwhile may start.
    void runEnded();
    // Starts a pass when one is due and no run goes, else sets the timer
    // for the next look; the timer calls it, and so may whoever moved the
    // clock.
    void checkSchedule();

    // Returns whether a pass of this kind tells of the parcels it changed.
    bool notifies(bool timed) const;
    // Returns "上次追踪：<time>（自动|手动）", or "尚未追踪".
    QString lastPassText() const;

  signals:
    // The schedule or the last pass changed (for the tooltips).
    void changed();

  private:
    void setInterval(std::chrono::seconds interval);
    QDateTime now() const;

    std::unique_ptr<TrackingSettings> settings_;
    Hooks hooks_;
    TrackingSchedule schedule_;
    QTimer timer_;
};

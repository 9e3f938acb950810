// 自动追踪: timed tracking passes on the schedule the user chose. It asks
// for a pass when one is due and no run is going, and learns when a pass or
// a batch run ended. The menus that choose the schedule belong to the
// window; they read and set it here.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "batch/tracking_schedule.h"
#include "tracking/tracking_settings.h"

class PassSchedule : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<bool()> runGoing;        // a batch run or a pass is going
        std::function<void()> startTimedPass;  // starts one at once
        std::function<QDateTime()> now;        // the wall clock; empty: the system's
    };

    PassSchedule(std::unique_ptr<TrackingSettings> settings, Hooks hooks, QObject* parent);

    std::chrono::seconds interval() const { return schedule_.interval(); }
    void setInterval(std::chrono::seconds interval);
    // 变化时通知: manual passes tell of the parcels they moved too.
    bool notifiesManualPasses() const;
    void setNotifiesManualPasses(bool on);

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
    QDateTime now() const;

    std::unique_ptr<TrackingSettings> settings_;
    Hooks hooks_;
    TrackingSchedule schedule_;
    QTimer timer_;
};

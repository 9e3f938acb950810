#include "tracking/pass_schedule.h"

#include <algorithm>

namespace {

// The timer is never set further ahead than this, so a clock that jumped
// (a wake from sleep, a new time zone) or a pass another program ran is
// noticed soon after.
constexpr std::chrono::milliseconds kLongestWait{60 * 1000};

std::optional<TrackingSchedule::Clock::time_point> timePoint(const QDateTime& at) {
    if (!at.isValid()) return std::nullopt;
    return TrackingSchedule::timeAt(at.toMSecsSinceEpoch());
}

}  // namespace

PassSchedule::PassSchedule(std::unique_ptr<TrackingSettings> settings, Hooks hooks, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), hooks_(std::move(hooks)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PassSchedule::checkSchedule);
    schedule_.setInterval(settings_->autoInterval());
    schedule_.setLastPass(timePoint(settings_->lastPass()));
    // Whoever made it finishes its start-up first.
    timer_.start(0);
}

void PassSchedule::setInterval(std::chrono::seconds interval) {
    settings_->setAutoInterval(interval);
    schedule_.setInterval(interval);
    checkSchedule();
    emit changed();
}

bool PassSchedule::notifiesManualPasses() const { return settings_->notifyManualPasses(); }

void PassSchedule::setNotifiesManualPasses(bool on) { settings_->setNotifyManualPasses(on); }

void PassSchedule::passEnded(bool timed) {
    const QDateTime at = now();
    settings_->setLastPass(at, timed);
    schedule_.setLastPass(timePoint(at));
    checkSchedule();
    emit changed();
}

void PassSchedule::runEnded() { checkSchedule(); }

bool PassSchedule::notifies(bool timed) const { return timed || settings_->notifyManualPasses(); }

QString PassSchedule::lastPassText() const {
    const QDateTime last = settings_->lastPass();
    if (!last.isValid()) return QStringLiteral("尚未追踪");
    return QStringLiteral("上次追踪：%1（%2）")
        .arg(last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
             settings_->lastPassTimed() ? QStringLiteral("自动") : QStringLiteral("手动"));
}

QDateTime PassSchedule::now() const {
    return hooks_.now ? hooks_.now() : QDateTime::currentDateTime();
}

// A pass due while a run goes waits for the run's end, which checks again.
// A pass another program ran (the command line's) is the last pass too, so
// the settings are read again each time.
void PassSchedule::checkSchedule() {
    settings_->reload();
    schedule_.setLastPass(timePoint(settings_->lastPass()));
    const auto at = *timePoint(now());
    const auto left = schedule_.untilDue(at);
    if (!left) {
        timer_.stop();
    } else if (schedule_.shouldStart(at, hooks_.runGoing())) {
        hooks_.startTimedPass();
    } else if (*left > std::chrono::milliseconds::zero()) {
        timer_.start(std::min(*left, kLongestWait));
    }
}

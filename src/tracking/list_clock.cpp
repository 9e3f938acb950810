/*
 * Keeps a cached count of local-calendar seconds, read at construction and again on each
 * ten-minute timer tick or refresh call.
 */
#include "tracking/list_clock.h"

std::int64_t localCalendarSeconds(const QDateTime& at) {
    // Adding the UTC offset makes the count read as local wall time: at UTC+8, 00:00 UTC counts as
    // 08:00.
    return at.toSecsSinceEpoch() + at.offsetFromUtc();
}

ListClock::ListClock(std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
    now_ = localCalendarSeconds(clock_ ? clock_() : QDateTime::currentDateTime());
    timer_.setInterval(kRefresh);
    connect(&timer_, &QTimer::timeout, this, &ListClock::refresh);
    timer_.start();
}

void ListClock::refresh() {
    now_ = localCalendarSeconds(clock_ ? clock_() : QDateTime::currentDateTime());
    emit ticked(now_);
}

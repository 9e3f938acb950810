#include "batch/tracking_schedule.h"

#include <algorithm>

std::optional<std::chrono::milliseconds> TrackingSchedule::untilDue(Clock::time_point now) const {
    if (interval_ <= std::chrono::seconds::zero()) return std::nullopt;
    if (!lastPass_ || *lastPass_ > now) return std::chrono::milliseconds::zero();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*lastPass_ + interval_ - now);
    return std::max(left, std::chrono::milliseconds::zero());
}

bool TrackingSchedule::shouldStart(Clock::time_point now, bool runGoing) const {
    const auto left = untilDue(now);
    return !runGoing && left && *left == std::chrono::milliseconds::zero();
}

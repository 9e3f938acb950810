/*
 * Works out when a timed pass is due from the stored interval and last-pass stamp. untilDue does
 * the saturating millisecond arithmetic, shouldStart adds the rule that no run may be going, and
 * timeAt turns stored milliseconds back into a clock time.
 */
#include "batch/tracking_schedule.h"

#include <algorithm>

#include <limits>

namespace {

using Ms = std::chrono::milliseconds;
constexpr auto kMostMs = std::numeric_limits<Ms::rep>::max();

}  // namespace

// In milliseconds, where the clock's whole range and its differences fit;
// the interval is held below the largest count.
std::optional<Ms> TrackingSchedule::untilDue(Clock::time_point now) const {
    if (interval_ <= std::chrono::seconds::zero()) return std::nullopt;
    // With no stamp yet, or a stamp in the future, a pass is due now.
    if (!lastPass_ || *lastPass_ > now) return Ms::zero();
    const Ms::rep elapsed = std::chrono::duration_cast<Ms>(now.time_since_epoch()).count() -
                            std::chrono::duration_cast<Ms>(lastPass_->time_since_epoch()).count();
    // Multiplying more than kMostMs / 1000 seconds by 1000 would overflow, so such an interval
    // saturates at the largest count.
    const Ms::rep interval =
        interval_.count() > kMostMs / 1000 ? kMostMs : Ms::rep{interval_.count()} * 1000;
    // For example, with an interval of 3600000 ms and 4000000 ms elapsed, the difference is
    // negative and clamps to 0, which means due now.
    return Ms(std::max(interval - elapsed, Ms::rep{0}));
}

TrackingSchedule::Clock::time_point TrackingSchedule::timeAt(std::int64_t ms) {
    using Range = std::numeric_limits<Clock::duration::rep>;
    constexpr auto perMs = std::chrono::duration_cast<Clock::duration>(Ms(1)).count();
    // Bounds that still fit after being scaled by the clock's ticks per millisecond.
    const std::int64_t held =
        std::clamp<std::int64_t>(ms, Range::min() / perMs, Range::max() / perMs);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ms(held)));
}

bool TrackingSchedule::shouldStart(Clock::time_point now, bool runGoing) const {
    const auto left = untilDue(now);
    return !runGoing && left && *left == std::chrono::milliseconds::zero();
}

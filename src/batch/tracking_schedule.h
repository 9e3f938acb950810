// When a timed tracking pass is due (自动追踪). Plain rules on a clock the
// caller reads, so they can be tried at any moment:
//
// 1. Off (interval zero) never falls due; off is the default.
// 2. The interval counts from the end of the last pass, manual or timed.
// 3. A pass that falls due while a batch run or a pass is going waits for
//    it to end.
// 4. However long the computer slept, one pass catches up: the pass that
//    then runs becomes the last pass.
// 5. A last pass stamped in the future (the clock was set back) makes a pass
//    due now, which stamps it anew, so the change cannot stop timed passes.
//
// The wall clock is used because the last pass is kept across restarts
// and a monotonic clock stands still while the computer sleeps. The
// arithmetic saturates: no interval or stamp, however far out, overflows;
// a stamp far in the past makes a pass due now, like any other.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

class TrackingSchedule {
  public:
    using Clock = std::chrono::system_clock;

    void setInterval(std::chrono::seconds interval) { interval_ = interval; }
    std::chrono::seconds interval() const { return interval_; }

    void setLastPass(std::optional<Clock::time_point> at) { lastPass_ = at; }
    std::optional<Clock::time_point> lastPass() const { return lastPass_; }

    // Returns how long from `now` until a pass is due: zero when it is due
    // now, nullopt when timed passes are off.
    std::optional<std::chrono::milliseconds> untilDue(Clock::time_point now) const;

    // Returns true when a timed pass must start now: due, and no run going.
    bool shouldStart(Clock::time_point now, bool runGoing) const;

    // Returns the time `ms` milliseconds after the epoch, held to the
    // clock's range.
    static Clock::time_point timeAt(std::int64_t ms);

  private:
    std::chrono::seconds interval_{0};
    std::optional<Clock::time_point> lastPass_;
};

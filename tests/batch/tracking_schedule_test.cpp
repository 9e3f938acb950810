#include "batch/tracking_schedule.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace std::chrono_literals;
using Clock = TrackingSchedule::Clock;

const Clock::time_point kNoon = Clock::time_point{} + 1000h;

TEST(TrackingSchedule, IsOffUntilAnIntervalIsChosen) {
    TrackingSchedule schedule;
    EXPECT_EQ(schedule.untilDue(kNoon), std::nullopt);
    schedule.setLastPass(kNoon - 100h);
    EXPECT_FALSE(schedule.shouldStart(kNoon, false));
}

// The interval counts from the last pass, whichever started it; a pass due
// during a run waits for its end.
TEST(TrackingSchedule, FallsDueOneIntervalAfterTheLastPassAndWaitsForRuns) {
    TrackingSchedule schedule;
    schedule.setInterval(30min);
    schedule.setLastPass(kNoon);
    const struct {
        std::chrono::minutes after;
        bool runGoing;
        bool starts;
        std::chrono::milliseconds left;
    } cases[] = {
        {0min, false, false, 30min}, {29min, false, false, 1min}, {30min, true, false, 0ms},
        {30min, false, true, 0ms},   {45min, true, false, 0ms},   {45min, false, true, 0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.count());
        EXPECT_EQ(schedule.shouldStart(kNoon + c.after, c.runGoing), c.starts);
        EXPECT_EQ(schedule.untilDue(kNoon + c.after), c.left);
    }
}

// After a night of sleep one pass catches up; the next is one interval
// after it, not one for each interval slept through.
TEST(TrackingSchedule, OnePassCatchesUpAfterSleep) {
    TrackingSchedule schedule;
    schedule.setInterval(1h);
    schedule.setLastPass(kNoon);
    const Clock::time_point woke = kNoon + 10h;
    ASSERT_TRUE(schedule.shouldStart(woke, false));
    schedule.setLastPass(woke + 2min);
    EXPECT_FALSE(schedule.shouldStart(woke + 3min, false));
    EXPECT_EQ(schedule.untilDue(woke + 3min), 59min);
}

// Never passed, or a last pass in the future (the clock was set back): due
// now, so the pass that runs stamps a true time.
TEST(TrackingSchedule, NoLastPassOrOneInTheFutureIsDueNow) {
    TrackingSchedule schedule;
    schedule.setInterval(2h);
    EXPECT_TRUE(schedule.shouldStart(kNoon, false));
    schedule.setLastPass(kNoon + 5h);
    EXPECT_TRUE(schedule.shouldStart(kNoon, false));
}

// Intervals and stamps at the ends of every range never overflow: a huge
// interval is a long wait, a stamp far in the past due now, one far in the
// future due now as well; none makes passes run back to back.
TEST(TrackingSchedule, FarIntervalsAndStampsSaturate) {
    TrackingSchedule schedule;
    schedule.setInterval(std::chrono::seconds(10000000000));
    schedule.setLastPass(kNoon);
    EXPECT_FALSE(schedule.shouldStart(kNoon + 1s, false));
    EXPECT_GT(*schedule.untilDue(kNoon + 1s),
              std::chrono::milliseconds(std::chrono::hours(24 * 365)));
    schedule.setInterval(std::chrono::seconds(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(schedule.shouldStart(kNoon + 1s, false));
    schedule.setInterval(30min);
    for (const auto stamp :
         {Clock::time_point::min(), TrackingSchedule::timeAt(-62135596800000LL)}) {
        schedule.setLastPass(stamp);
        EXPECT_TRUE(schedule.shouldStart(kNoon, false));
        schedule.setLastPass(kNoon);
        EXPECT_FALSE(schedule.shouldStart(kNoon + 1min, false));
    }
    schedule.setLastPass(Clock::time_point::max());
    EXPECT_TRUE(schedule.shouldStart(kNoon, false));
}

// Milliseconds since the epoch past the clock's range are held at its ends.
TEST(TrackingSchedule, TimesOutsideTheClocksRangeAreHeldToIt) {
    EXPECT_EQ(TrackingSchedule::timeAt(1000), Clock::time_point{} + 1s);
    EXPECT_GT(TrackingSchedule::timeAt(253402300799000LL), kNoon);                // 9999-12-31
    EXPECT_LT(TrackingSchedule::timeAt(-62135596800000LL), Clock::time_point{});  // year 1
    EXPECT_EQ(TrackingSchedule::timeAt(std::numeric_limits<std::int64_t>::max()),
              TrackingSchedule::timeAt(std::numeric_limits<std::int64_t>::max() - 1000));
}

}  // namespace

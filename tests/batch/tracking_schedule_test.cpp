#include "batch/tracking_schedule.h"

#include <gtest/gtest.h>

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

}  // namespace

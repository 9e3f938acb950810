/*
 * StepFilter appends each offered time and context to the TrackResult it was built on, unless the
 * context equals the one offered just before it; the first step is compared with an empty context,
 * so a leading empty step is dropped, but a later empty one after a different step is kept.
 */
#include "core/step_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FilterCase {
    // Step i is offered with time "t<i>", so the time of a kept step leads back to the step it
    // came from.
    std::vector<std::string> contexts;  // in answer order; time i is "t<i>"
    std::vector<std::string> keptTimes;
};

TEST(StepFilter, DropsRepeatsOfThePreviousStepOnly) {
    const FilterCase cases[] = {
        {{"A", "A", "B", "A"}, {"t0", "t2", "t3"}},
        {{"A", "A", "B"}, {"t0", "t2"}},
        {{"", "A"}, {"t1"}},
        {{"", "", "B", ""}, {"t2", "t3"}},
        {{"A", "", "A"}, {"t0", "t1", "t2"}},
        {{}, {}},
    };
    for (const FilterCase& c : cases) {
        TrackResult result;
        result.companyName = "kept";
        StepFilter filter(result);
        for (std::size_t i = 0; i < c.contexts.size(); ++i) {
            filter.offer("t" + std::to_string(i), c.contexts[i]);
        }
        EXPECT_EQ(result.times, c.keptTimes);
        ASSERT_EQ(result.contexts.size(), result.times.size());
        for (std::size_t k = 0; k < result.times.size(); ++k) {
            // Reading the index back out of the kept time checks that each kept context still sits
            // next to its own time.
            const std::size_t source = std::stoul(result.times[k].substr(1));
            EXPECT_EQ(result.contexts[k], c.contexts[source]);
        }
        // The filter only adds steps; it leaves the company name as it was.
        EXPECT_EQ(result.companyName, "kept");
    }
}

}  // namespace

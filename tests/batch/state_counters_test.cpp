/*
 * Checks StateCounters, which tallies delivery states added one at a time and reports them per
 * state in kCountedStates order; a default counter reads zero for every state and compares unequal
 * to a filled one.
 */
#include "batch/state_counters.h"

#include <gtest/gtest.h>

namespace {

TEST(StateCounters, EachStateIsCountedApartInTheListsOrder) {
    StateCounters counters;
    const DeliveryState states[] = {
        DeliveryState::Signed,        DeliveryState::NoInformation,  DeliveryState::OtherStep,
        DeliveryState::Signed,        DeliveryState::OutForDelivery, DeliveryState::OtherStep,
        DeliveryState::Problem,       DeliveryState::NoInformation,  DeliveryState::OtherStep,
        DeliveryState::NoInformation, DeliveryState::NoInformation};
    for (DeliveryState state : states) counters.add(state);
    std::vector<std::size_t> shown;
    // Eleven states go in, and the expected tallies 2, 1, 3, 1, 4 fix the order as Signed,
    // OutForDelivery, OtherStep, Problem, NoInformation.
    for (DeliveryState state : kCountedStates) shown.push_back(counters.count(state));
    // Other steps come before problems.
    EXPECT_EQ(shown, (std::vector<std::size_t>{2, 1, 3, 1, 4}));
    EXPECT_NE(counters, StateCounters{});
    for (DeliveryState state : kCountedStates) EXPECT_EQ(StateCounters{}.count(state), 0u);
}

}  // namespace

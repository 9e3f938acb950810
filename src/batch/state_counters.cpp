/*
 * The counts sit in an array indexed by the enum value minus one. A failed row is added to 待揽收 and
 * also tallied in failed_, which answered subtracts again.
 */
#include "batch/state_counters.h"

namespace {

std::size_t indexOf(DeliveryState state) { return static_cast<std::size_t>(state) - 1; }

}  // namespace

void StateCounters::add(DeliveryState state) { ++counts_[indexOf(state)]; }

void StateCounters::addFailed() {
    add(DeliveryState::NoInformation);
    ++failed_;
}

std::size_t StateCounters::count(DeliveryState state) const { return counts_[indexOf(state)]; }

std::size_t StateCounters::answered(DeliveryState state) const {
    return count(state) - (state == DeliveryState::NoInformation ? failed_ : 0);
}

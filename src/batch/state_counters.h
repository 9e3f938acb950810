// A run's rows counted by the delivery state of their latest step, in the
// order the lists show the counts: 已签收, 派送中, 运输中, 异常件, 待揽收 (the
// count of other steps comes before that of problems).
#pragma once

#include <array>
#include <cstddef>

#include "core/delivery_state.h"

inline constexpr std::array<DeliveryState, 5> kCountedStates = {
    DeliveryState::Signed, DeliveryState::OutForDelivery, DeliveryState::OtherStep,
    DeliveryState::Problem, DeliveryState::NoInformation};

// A row whose service could not be asked is failed: counted apart, and
// also with 待揽收 as the status bar has always counted a failed row.
class StateCounters {
  public:
    void add(DeliveryState state);
    void addFailed();
    // The rows counted in `state`, failed rows among 待揽收.
    std::size_t count(DeliveryState state) const;
    // The rows counted in `state` whose service answered.
    std::size_t answered(DeliveryState state) const;
    std::size_t failed() const { return failed_; }

    bool operator==(const StateCounters&) const = default;

  private:
    std::array<std::size_t, 5> counts_{};
    std::size_t failed_ = 0;
};

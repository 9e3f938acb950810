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

class StateCounters {
  public:
    void add(DeliveryState state);
    std::size_t count(DeliveryState state) const;

    bool operator==(const StateCounters&) const = default;

  private:
    std::array<std::size_t, 5> counts_{};
};

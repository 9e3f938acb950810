#pragma once

#include <string>

enum class DeliveryState {
    Signed = 1,
    OutForDelivery = 2,
    Problem = 3,
    OtherStep = 4,
    NoInformation = 5
};

// Returns the state of a latest step text (GBK). The first matching test
// wins: signed, out for delivery, problem, any other non-empty text, empty.
DeliveryState classifyDeliveryState(const std::string& latestStep);

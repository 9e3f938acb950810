/*
 * Reduces a parcel record to the delivery state given by its latest step's text, and turns a state
 * into a fixed machine name.
 */
#include "tracking/parcel_state.h"

DeliveryState deliveryStateOf(const BatchRow& record) {
    return classifyDeliveryState(record.latestStepText);
}

QString deliveryStateName(DeliveryState state) {
    switch (state) {
        case DeliveryState::Signed:
            return QStringLiteral("signed");
        case DeliveryState::OutForDelivery:
            return QStringLiteral("out_for_delivery");
        case DeliveryState::Problem:
            return QStringLiteral("problem");
        case DeliveryState::OtherStep:
            return QStringLiteral("in_transit");
        // NoInformation, and any value outside the enum, leaves the switch and gets
        // no_information.
        case DeliveryState::NoInformation:
            break;
    }
    return QStringLiteral("no_information");
}

#include "tracking/parcel_state.h"

#include "core/duration_text.h"
#include "core/history_text.h"
#include "tracking/gbk_qstring.h"

DeliveryState deliveryStateOf(const BatchRow& record) {
    return classifyDeliveryState(record.latestStepText);
}

DeliveryState deliveryStateOf(const SingleQueryOutcome& outcome) {
    return classifyDeliveryState(latestStepText(outcome.historyText));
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
        case DeliveryState::NoInformation:
            break;
    }
    return QStringLiteral("no_information");
}

QString transitTimeOf(const TrackResult& steps) {
    if (steps.times.empty()) return {};
    return fromGbk(durationText(steps.times.front(), steps.times.back()));
}

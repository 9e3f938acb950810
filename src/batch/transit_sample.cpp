/*
 * Reads a parcel's steps, newest first, into a journey: the last step gives the shipping time and
 * origin, and the first decides whether and when it was signed. transitOf keeps only spans above
 * zero and up to kLongestTransit. calendarText writes seconds as a date and time through
 * std::chrono's civil calendar.
 */
#include "batch/transit_sample.h"

#include <chrono>
#include <cstdio>

#include "batch/parcel_origin.h"
#include "batch/parcel_statistics.h"
#include "core/delivery_state.h"
#include "core/duration_text.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

ParcelJourney journeyOf(const TrackResult& steps) {
    ParcelJourney journey;
    // Times and contexts must pair up one to one, or the journey stays empty.
    if (steps.times.empty() || steps.contexts.size() != steps.times.size()) return journey;
    journey.shipped = readDateText(steps.times.back());
    journey.origin = originCity(steps.contexts.back());
    // The latest step is classified from its time, a blank and its context, the form the lists
    // show.
    const std::string latest = steps.times.front() + " " + steps.contexts.front();
    journey.isSigned = classifyDeliveryState(latest) == DeliveryState::Signed;
    if (journey.isSigned) journey.signedAt = readDateText(steps.times.front());
    return journey;
}

std::optional<std::int64_t> transitOf(std::int64_t shipped, std::int64_t signedAt) {
    const std::int64_t transit = signedAt - shipped;
    if (transit <= 0 || transit > kLongestTransit) return std::nullopt;
    return transit;
}

std::string calendarText(std::int64_t seconds) {
    using namespace std::chrono;
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // Division truncates toward zero, so a negative remainder moves into the day before: -1 second
    // gives day -1 at 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int{date.year()},
                  unsigned{date.month()}, unsigned{date.day()}, static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return text;
}

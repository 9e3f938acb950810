/*
 * Turns one parcel's stored history into the facts that machine outputs print: its state, latest
 * step, transit time, stall, attention, pickup and steps. Each value is read through the core
 * helpers and converted from GBK. stepInstant gives every step time an ISO 8601 instant with the
 * local offset.
 */
#include "tracking/parcel_facts.h"

#include <QDateTime>
#include <cstdlib>

#include "core/attention.h"
#include "core/delivery_state.h"
#include "core/duration_text.h"
#include "core/history_text.h"
#include "core/pickup_info.h"
#include "tracking/gbk_qstring.h"
#include "tracking/parcel_state.h"

QString stepInstant(const std::string& time) {
    const std::optional<std::int64_t> calendar = readDateText(time);
    if (!calendar) return {};
    // The seconds count the wall clock as if it were UTC; the local zone
    // gives that wall time its offset.
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(*calendar, Qt::UTC);
    // Takes the same wall time as local time to learn its offset; an invalid local time gives the
    // empty text.
    const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
    if (!local.isValid()) return {};
    const int offset = local.offsetFromUtc();
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    // The offset is written in whole minutes, with the sign kept apart. For example, +28800
    // seconds is 480 minutes and gives +08:00, and -16200 seconds is 270 minutes and gives -04:30.
    const int minutes = std::abs(offset) / 60;
    // The date and time are printed from the UTC value, so they read exactly as the service wrote
    // them.
    return wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + sign +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

ParcelFacts parcelFacts(const QString& number, const QString& company, const std::string& history,
                        const AttentionMoment& moment, const QString& failure) {
    ParcelFacts facts;
    facts.number = number;
    facts.company = company;
    const TrackResult steps = readHistorySteps(history);
    // latest stays empty whenever no step times were read, even when the history itself is not
    // empty.
    const std::string latest = steps.times.empty() ? std::string() : latestStepText(history);
    facts.latest = fromGbk(latest);
    // A failure overrides any state the history would give, but the fields filled below still come
    // from the history.
    if (!failure.isEmpty()) {
        facts.state = QStringLiteral("failed");
        facts.failure = failure;
    } else {
        // Without a record nothing is known; a record without steps counts
        // as the counters count it.
        facts.state =
            deliveryStateName(history.empty() ? DeliveryState::NoInformation
                                              : classifyDeliveryState(latestStepText(history)));
    }
    facts.duration = fromGbk(historyTransitText(history));
    // Stall and attention are judged from the latest step text at the moment's now and threshold.
    const StepStanding standing = standingAt(latest, moment.now, moment.threshold);
    facts.stalledSeconds = standing.stalled;
    facts.stalled = fromGbk(stallText(latest, moment.now));
    facts.attention = attentionReason(standing.attention);
    const PickupInfo pickup = readParcelPickupInfo(steps);
    facts.pickupCode = fromGbk(pickup.code);
    facts.pickupPlace = fromGbk(pickup.place);
    facts.courierPhone = fromGbk(pickup.courierPhone);
    // Times and contexts are paired by index, and the steps keep the order the history reader
    // gives them.
    for (std::size_t i = 0; i < steps.times.size(); ++i)
        facts.steps.append(
            {fromGbk(steps.times[i]), stepInstant(steps.times[i]), fromGbk(steps.contexts[i])});
    return facts;
}

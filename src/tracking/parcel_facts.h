// What every machine output says of a parcel, read one way for the batch
// list's rows, a single query, the watch list and a pass: its number,
// company and state, its latest step, 运输耗时 and 停滞, whether it needs
// attention, its pickup and its steps, each step's time also as an instant.
// A front end turns these into its own format (the command line's JSON).
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <string>

#include "core/query_runs.h"
#include "tracking/attention_text.h"

struct StepFacts {
    QString time;     // as shown
    QString instant;  // ISO 8601 with the local offset; empty when the time cannot be read
    QString text;
};

struct ParcelFacts {
    QString number;
    QString company;
    // signed, out_for_delivery, problem, in_transit, no_information, or
    // failed when the service could not be asked.
    QString state;
    QString failure;   // failed: why (failureReason); else empty
    QString latest;    // the newest step's time, a blank, its text; empty without steps
    QString duration;  // 运输耗时
    std::optional<qint64> stalledSeconds;  // 停滞; none when it is not judged
    QString stalled;                       // 停滞 as the lists show it
    QString attention;                     // why it needs attention; empty when it does not
    QString pickupCode, pickupPlace, courierPhone;
    QList<StepFacts> steps;  // newest first
};

// Returns the facts of parcel `number` of `company` whose steps are the
// history text `history` (GBK; empty or "{}" without steps), judged at
// `moment`; `failure` is why its service could not be asked
// (failureReason), empty when it answered. Without a history nothing is
// known of it (no_information).
ParcelFacts parcelFacts(const QString& number, const QString& company, const std::string& history,
                        const AttentionMoment& moment, const QString& failure = {});

// Returns the ISO 8601 form of a step time as the services write it
// ("2026-12-14 14:41:03" gives "2026-12-14T14:41:03+08:00" where the local
// offset is +08:00); empty when it cannot be read.
QString stepInstant(const std::string& time);

// What a parcel's steps tell of its journey, for the arrival estimates: when
// it set out (its earliest step), from where (originCity), and when it was
// signed (its latest step, when that step is a signing). Step times are read
// as the lists read them (readDateText); times are seconds of the local
// calendar. Texts are GBK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/query_records.h"

// One parcel as its steps found it.
struct ParcelJourney {
    std::optional<std::int64_t> shipped;   // its earliest step; none unreadable
    std::string origin;                    // empty when the earliest step names none
    bool isSigned = false;                 // its latest step is a signing
    std::optional<std::int64_t> signedAt;  // that step's time, when readable
};

// Returns the journey of `steps` (newest first); all empty without steps.
ParcelJourney journeyOf(const TrackResult& steps);

// One signed parcel the estimates learn from.
struct TransitSample {
    std::string company;
    std::string origin;
    std::int64_t shipped = 0;
    std::int64_t signedAt = 0;

    bool operator==(const TransitSample&) const = default;
};

// Returns the transit time of a parcel shipped at `shipped` and signed at
// `signedAt` in seconds; none when it is not positive or longer than
// kLongestTransit (as 统计 leaves such out).
std::optional<std::int64_t> transitOf(std::int64_t shipped, std::int64_t signedAt);

// Returns the time as "yyyy-MM-dd HH:mm:ss", which readDateText reads back.
std::string calendarText(std::int64_t seconds);

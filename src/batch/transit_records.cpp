/*
 * Turns a signed journey into a record whose times are calendar text, and reads such a record back
 * into a sample, with calendarText and readDateText making the round trip.
 */
#include "batch/transit_records.h"

#include "core/duration_text.h"

std::optional<TransitRecord> transitRecordOf(const std::string& waybill, const std::string& company,
                                             const ParcelJourney& journey) {
    // A span that transitOf rejects (zero, negative or over kLongestTransit) gives no record, just
    // as a missing company does.
    if (company.empty() || !journey.shipped || !journey.signedAt ||
        !transitOf(*journey.shipped, *journey.signedAt))
        return std::nullopt;
    return TransitRecord{waybill, company, journey.origin, calendarText(*journey.shipped),
                         calendarText(*journey.signedAt)};
}

std::optional<TransitSample> sampleOf(const TransitRecord& record) {
    const std::optional<std::int64_t> shipped = readDateText(record.shipped);
    const std::optional<std::int64_t> signedAt = readDateText(record.signedAt);
    if (!shipped || !signedAt) return std::nullopt;
    return TransitSample{record.company, record.origin, *shipped, *signedAt};
}

// The signed parcels as table 时效 keeps them (store/transit_table.h) and as
// the estimates learn from them.
#pragma once

#include <optional>
#include <string>

#include "batch/transit_sample.h"
#include "store/transit_table.h"

// Returns the record of a parcel signed on `journey`; none when it is not
// signed, has no company or no transit time that can be read.
std::optional<TransitRecord> transitRecordOf(const std::string& waybill, const std::string& company,
                                             const ParcelJourney& journey);

// Returns the sample a kept record gives; none when its times cannot be
// read.
std::optional<TransitSample> sampleOf(const TransitRecord& record);

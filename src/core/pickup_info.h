// What a parcel waiting to be collected needs at the counter, read from the
// step texts the services write, each in its own words: the pickup code,
// the place it waits at and the courier's phone. Texts are GBK.
#pragma once

#include <string>
#include <string_view>

#include "core/query_records.h"

struct PickupInfo {
    // Letters, digits and hyphens, 4 to 16 long: "8-2-3015", "A12-3-4567".
    std::string code;
    // The station, locker or pick-up point as written: "菜鸟驿站（幸福里店）".
    std::string place;
    // A mobile number or a landline with its area code.
    std::string courierPhone;

    bool operator==(const PickupInfo&) const = default;
};

// Returns what one step text names; a field stays empty when the text does
// not name it. A code is only read after 取件码, 提货码, 取货码, 取件号 or
// 凭…码; a value there that is a date, a time, a price or a phone number is
// no code. A phone is only read after 电话, 手机, 联系, 派件员 or 快递员.
PickupInfo readStepPickupInfo(std::string_view stepText);

// Returns true when a step says the parcel was taken out (已取件, 已取出,
// 已领取).
bool saysTakenOut(std::string_view stepText);

// Returns what a parcel's steps (newest first) give: the code of the newest
// step that carries one, unless a step newer than it says the parcel was
// taken out; the place of that step, else of the nearest older step naming
// one; the courier's phone of the newest step naming one. No code, no place.
PickupInfo readParcelPickupInfo(const TrackResult& stepsNewestFirst);

// Returns what the steps of a stored history text give, as above; nothing
// when the text does not parse.
PickupInfo readHistoryPickupInfo(const std::string& historyText);

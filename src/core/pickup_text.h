// The texts that show a parcel's pickup information (GBK): the watch list's
// 取件信息 cell, the end of the detail window's summary line and the start
// of a notice.
#pragma once

#include <string>
#include <string_view>

#include "core/pickup_info.h"

// Returns the code, then " · " and the place when one is known
// ("8-2-3015 · 菜鸟驿站（幸福里店）"); empty without a code.
std::string pickupColumnText(const PickupInfo& info);

// Returns " / 取件码：" and the code; empty without a code.
std::string pickupSummarySuffix(const PickupInfo& info);

// Returns a notice's text for a new latest step: "取件码 " and the code,
// " · " and the place when the step names one, then the step on a line of
// its own; the step alone when it carries no code.
std::string pickupNoticeText(const std::string& latestStep);

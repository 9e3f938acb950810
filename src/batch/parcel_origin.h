// Where a parcel set out from, as its earliest step names it: the place in
// the step's leading 【…】 reduced to its city (【杭州转运中心】,
// 【浙江省杭州市萧山区】 and 【杭州市】 all give 杭州). Texts are GBK.
#pragma once

#include <string>

// Returns the city the step's leading 【…】 names; empty when the step
// begins with no 【…】 or it holds no name.
std::string originCity(const std::string& context);

/*
 * Formats pickup information read from step texts into the GBK strings shown in the list cell, the
 * summary line and a notice. Each function adds nothing when no code was found.
 */
#include "core/pickup_text.h"

#include "text/charset.h"

namespace {

std::string withPlace(std::string text, const std::string& place) {
    // Labels are converted to GBK once, on first use, because the texts they join are GBK.
    static const std::string separator = gbk(" · ");
    if (!place.empty()) text += separator + place;
    return text;
}

}  // namespace

std::string pickupColumnText(const PickupInfo& info) {
    if (info.code.empty()) return {};
    return withPlace(info.code, info.place);
}

std::string pickupSummarySuffix(const PickupInfo& info) {
    static const std::string label = gbk(" / 取件码：");
    if (info.code.empty()) return {};
    return label + info.code;
}

std::string pickupNoticeText(const std::string& latestStep) {
    static const std::string label = gbk("取件码 ");
    const PickupInfo info = readStepPickupInfo(latestStep);
    if (info.code.empty()) return latestStep;
    return withPlace(label + info.code, info.place) + "\n" + latestStep;
}

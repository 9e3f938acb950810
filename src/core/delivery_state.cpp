/*
 * Sorts a latest step text into a delivery state by fixed GBK marks, which are converted once, on
 * the first call.
 */
#include "core/delivery_state.h"

#include "text/charset.h"
#include "text/gbk_text.h"

DeliveryState classifyDeliveryState(const std::string& latestStep) {
    static const std::string signedMark = gbk("已签收");
    static const std::string deliveryMark = gbk("派件");
    static const std::string failedMark = gbk("不成功");
    static const std::string refusedMark = gbk("拒收");
    // Order matters: a step holding both 已签收 and 派件 is Signed, and one with 派件 and 拒收 is
    // OutForDelivery.
    if (gbkContains(latestStep, signedMark)) return DeliveryState::Signed;
    if (gbkContains(latestStep, deliveryMark)) return DeliveryState::OutForDelivery;
    if (gbkContains(latestStep, failedMark) || gbkContains(latestStep, refusedMark)) {
        return DeliveryState::Problem;
    }
    if (!latestStep.empty()) return DeliveryState::OtherStep;
    return DeliveryState::NoInformation;
}

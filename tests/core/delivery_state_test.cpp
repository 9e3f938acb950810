#include "core/delivery_state.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

struct StateCase {
    const char* latestStepUtf8;
    DeliveryState expected;
};

TEST(ClassifyDeliveryState, FirstMatchingTestDecides) {
    const StateCase cases[] = {
        {"2020-11-05 12:00:00 已签收，签收人：本人", DeliveryState::Signed},
        {"派件员正在派件，已签收", DeliveryState::Signed},
        {"派件中", DeliveryState::OutForDelivery},
        {"派件失败，客户拒收", DeliveryState::OutForDelivery},
        {"投递不成功", DeliveryState::Problem},
        {"客户拒收，退回", DeliveryState::Problem},
        {"已揽收", DeliveryState::OtherStep},
        {" ", DeliveryState::OtherStep},
        {"", DeliveryState::NoInformation},
    };
    for (const StateCase& c : cases) {
        EXPECT_EQ(classifyDeliveryState(gbk(c.latestStepUtf8)), c.expected) << c.latestStepUtf8;
    }
}

TEST(ClassifyDeliveryState, NeverMatchesAcrossCharacterBoundaries) {
    // "派件" is C5 C9 BC FE; the three characters B0C5 C9BC FE40 hold those
    // bytes only from the second byte of the first one on.
    const std::string text = "\xB0\xC5\xC9\xBC\xFE\x40";
    ASSERT_NE(text.find(gbk("派件")), std::string::npos);
    EXPECT_EQ(classifyDeliveryState(text), DeliveryState::OtherStep);
}

}  // namespace

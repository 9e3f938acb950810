#include "batch/status_values.h"

#include <gtest/gtest.h>

#include "text/charset.h"

namespace {

// Expected panes 1, 3, ..., 15 in UTF-8; nullptr for a pane left as it is.
using PaneTexts = std::array<const char*, 8>;

void expectPanes(const StatusPaneValues& got, const PaneTexts& expected) {
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE("pane " + std::to_string(2 * k + 1));
        ASSERT_EQ(got[k].has_value(), expected[k] != nullptr);
        if (expected[k]) {
            EXPECT_EQ(*got[k], gbk(expected[k]));
        }
    }
}

TEST(StatusValues, CountersGoToTheirPanesWithOtherStepsBeforeProblems) {
    StateCounters counters;
    const DeliveryState states[] = {
        DeliveryState::Signed,        DeliveryState::NoInformation,  DeliveryState::OtherStep,
        DeliveryState::Signed,        DeliveryState::OutForDelivery, DeliveryState::OtherStep,
        DeliveryState::Problem,       DeliveryState::NoInformation,  DeliveryState::OtherStep,
        DeliveryState::NoInformation, DeliveryState::NoInformation};
    for (DeliveryState state : states) counters.add(state);
    expectPanes(counterPanes(12, counters), {nullptr, nullptr, "12", "2", "1", "3", "1", "4"});
    expectPanes(counterPanes(1, StateCounters{}), {nullptr, nullptr, "1", "0", "0", "0", "0", "0"});
}

TEST(StatusValues, WorkStatesImportAndClear) {
    const struct {
        WorkState state;
        const char* text;
    } states[] = {{WorkState::Idle, "待工作"},
                  {WorkState::Started, "开始工作"},
                  {WorkState::Finished, "工作完成 "},
                  {WorkState::AwaitingImport, "等待导入"},
                  {WorkState::Imported, "导入成功"}};
    for (const auto& s : states)
        expectPanes(workPanes(s.state),
                    {s.text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    expectPanes(importedPanes(100000),
                {"导入成功", "100000", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    expectPanes(clearedPanes(), {"待工作", "", "", "", "", "", "", ""});
    expectPanes(finishedPanes(0),
                {"工作完成 ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    expectPanes(finishedPanes(7),
                {"工作完成 ", nullptr, "7", nullptr, nullptr, nullptr, nullptr, nullptr});
    expectPanes(positionPanes(3),
                {nullptr, nullptr, "3", nullptr, nullptr, nullptr, nullptr, nullptr});
}

}  // namespace

/*
 * Builds partial updates for the status bar. Each function sets only its own value panes and
 * leaves the rest nullopt, so the bar keeps their texts. Element k stands for pane 2k + 1, so the
 * work, row-count and position panes are elements 0 to 2, and the five counts take elements 3 to
 * 7. Fixed texts pass through gbk, while rows and counts are plain decimal.
 */
#include "batch/status_values.h"

#include "text/charset.h"

namespace {

constexpr std::size_t kWorkPane = 0;      // pane 1
constexpr std::size_t kImportedPane = 1;  // pane 3
constexpr std::size_t kPositionPane = 2;  // pane 5

std::size_t indexOf(DeliveryState state) { return static_cast<std::size_t>(state) - 1; }

}  // namespace

void StateCounters::add(DeliveryState state) { ++counts_[indexOf(state)]; }

std::size_t StateCounters::count(DeliveryState state) const { return counts_[indexOf(state)]; }

StatusPaneValues workPanes(WorkState state) {
    StatusPaneValues panes;
    switch (state) {
        case WorkState::Idle:
            panes[kWorkPane] = gbk("待工作");
            break;
        case WorkState::Started:
            panes[kWorkPane] = gbk("开始工作");
            break;
        case WorkState::Finished:
            panes[kWorkPane] = gbk("工作完成 ");
            break;
        case WorkState::AwaitingImport:
            panes[kWorkPane] = gbk("等待导入");
            break;
        case WorkState::Imported:
            panes[kWorkPane] = gbk("导入成功");
            break;
    }
    return panes;
}

StatusPaneValues importedPanes(std::size_t totalRows) {
    StatusPaneValues panes = workPanes(WorkState::Imported);
    panes[kImportedPane] = std::to_string(totalRows);
    return panes;
}

StatusPaneValues clearedPanes() {
    StatusPaneValues panes;
    // Unlike the other builders, this one sets every pane to an empty text so the bar clears them
    // all, then pane 1 gets 待工作.
    panes.fill(std::string());
    panes[kWorkPane] = workPanes(WorkState::Idle)[kWorkPane];
    return panes;
}

StatusPaneValues positionPanes(std::size_t row) {
    StatusPaneValues panes;
    panes[kPositionPane] = std::to_string(row);
    return panes;
}

StatusPaneValues finishedPanes(std::size_t rows) {
    StatusPaneValues panes = workPanes(WorkState::Finished);
    // A run with no rows leaves pane 5 as it was.
    if (rows > 0) panes[kPositionPane] = std::to_string(rows);
    return panes;
}

StatusPaneValues counterPanes(std::size_t row, const StateCounters& counters) {
    StatusPaneValues panes = positionPanes(row);
    // The counts start at element 3 (pane 7) and follow kCountedStates, so OtherStep lands on
    // element 5, which is pane 11.
    std::size_t pane = kPositionPane + 1;
    for (DeliveryState state : kCountedStates)
        panes[pane++] = std::to_string(counters.count(state));
    return panes;
}

std::optional<DeliveryState> countedStateOfPane(int pane) {
    // The first count pane is 7 and its label is pane 6, so a label and its value divide to the
    // same index: panes 6 and 7 give 0 (已签收), panes 14 and 15 give 4, and pane 16 gives 5, which
    // is out of range.
    constexpr int kFirstCountLabel = 2 * static_cast<int>(kPositionPane + 1);
    const int counted = (pane - kFirstCountLabel) / 2;
    // The lower check is needed because integer division truncates toward zero: pane 5 gives (5 -
    // 6) / 2 = 0 and would otherwise map to 已签收.
    if (pane < kFirstCountLabel || counted >= static_cast<int>(std::size(kCountedStates)))
        return std::nullopt;
    return kCountedStates[static_cast<std::size_t>(counted)];
}

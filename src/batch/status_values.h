// What the status bar's value panes show. The bar has sixteen panes; the odd
// ones (1, 3, ..., 15) carry values, the even ones fixed labels. Pane 1 is
// the work state, 3 the batch list's row count after an import, 5 the row a
// run is at, and 7 to 15 the counts of delivery states 1, 2, 4, 3 and 5 (the
// count of other steps comes before that of problems). Texts are GBK.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/delivery_state.h"

// Element k is the text of pane 2k + 1; a pane without a text keeps its own.
using StatusPaneValues = std::array<std::optional<std::string>, 8>;

enum class WorkState {
    Idle,            // 待工作, also after 清 空
    Started,         // 开始工作
    Finished,        // 工作完成 (with a trailing blank)
    AwaitingImport,  // 等待导入
    Imported         // 导入成功
};

// The states the counters count, in the order panes 7, 9, 11, 13 and 15
// show them.
inline constexpr std::array<DeliveryState, 5> kCountedStates = {
    DeliveryState::Signed, DeliveryState::OutForDelivery, DeliveryState::OtherStep,
    DeliveryState::Problem, DeliveryState::NoInformation};

// Rows of one run counted by the delivery state of their latest step.
class StateCounters {
  public:
    void add(DeliveryState state);
    std::size_t count(DeliveryState state) const;

  private:
    std::array<std::size_t, 5> counts_{};
};

// Returns pane 1 = the work state's text; nothing else.
StatusPaneValues workPanes(WorkState state);

// Returns pane 3 = the list's total rows and pane 1 = 导入成功.
StatusPaneValues importedPanes(std::size_t totalRows);

// Returns pane 1 = 待工作 and every other value pane empty.
StatusPaneValues clearedPanes();

// Returns pane 5 = `row` (from 1).
StatusPaneValues positionPanes(std::size_t row);

// Returns pane 1 = 工作完成 and, when the run had rows, pane 5 = `rows`.
StatusPaneValues finishedPanes(std::size_t rows);

// Returns pane 5 = `row` and panes 7 to 15 = the counters in pane order.
StatusPaneValues counterPanes(std::size_t row, const StateCounters& counters);

// Returns the delivery state whose count pane `pane` (7 to 15) or its label
// (the pane before) shows; nullopt for any other pane.
std::optional<DeliveryState> countedStateOfPane(int pane);

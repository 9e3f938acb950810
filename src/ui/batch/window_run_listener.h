// Hands the reports of a batch run or tracking pass from its worker to the
// window thread, where the given handlers write the widgets. The worker
// never waits for the window; reports posted after the window closed its
// hand-off are dropped.
#pragma once

#include <functional>
#include <memory>

#include "batch/row_run.h"

class UiHandOff;

class WindowRunListener : public RowRunListener {
  public:
    // Each runs on the window thread.
    struct Handlers {
        std::function<void(std::size_t row)> rowStarted;
        std::function<void(const RowReport& report)> rowDone;
        std::function<void(const StatusPaneValues& panes)> runDone;
    };

    WindowRunListener(std::shared_ptr<UiHandOff> handOff, Handlers handlers);

    void rowStarted(std::size_t row) override;
    void rowDone(RowReport report) override;
    void runDone(StatusPaneValues panes) override;

  private:
    std::shared_ptr<UiHandOff> handOff_;
    Handlers handlers_;
};

// Hands the reports of a batch run or tracking pass from its worker to the
// thread of the controller that started it, where the given handlers run.
// The worker never waits for that thread; reports posted after the
// controller closed its hand-off are dropped.
#pragma once

#include <functional>
#include <memory>

#include "batch/row_run.h"
#include "tracking/thread_hand_off.h"

class HandedOffRunListener : public RowRunListener {
  public:
    // Each runs on the controller's thread.
    struct Handlers {
        std::function<void(std::size_t row)> rowStarted;
        std::function<void(const RowReport& report)> rowDone;
        std::function<void(const RunEnd& end)> runDone;
    };

    HandedOffRunListener(std::shared_ptr<ThreadHandOff> handOff, Handlers handlers)
        : handOff_(std::move(handOff)), handlers_(std::move(handlers)) {}

    void rowStarted(std::size_t row) override {
        handOff_->post([handler = handlers_.rowStarted, row] { handler(row); });
    }
    void rowDone(RowReport report) override {
        handOff_->post(
            [handler = handlers_.rowDone, report = std::move(report)] { handler(report); });
    }
    void runDone(RunEnd end) override {
        handOff_->post([handler = handlers_.runDone, end] { handler(end); });
    }

  private:
    std::shared_ptr<ThreadHandOff> handOff_;
    Handlers handlers_;
};

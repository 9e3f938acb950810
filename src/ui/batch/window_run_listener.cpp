/*
 * Each callback copies its handler and its report into a closure posted to the UiHandOff, so the
 * handler runs on the window thread with its own copy while the worker returns at once.
 */
#include "ui/batch/window_run_listener.h"

#include "ui/common/ui_hand_off.h"

WindowRunListener::WindowRunListener(std::shared_ptr<UiHandOff> handOff, Handlers handlers)
    : handOff_(std::move(handOff)), handlers_(std::move(handlers)) {}

void WindowRunListener::rowStarted(std::size_t row) {
    handOff_->post([handler = handlers_.rowStarted, row] { handler(row); });
}

void WindowRunListener::rowDone(RowReport report) {
    handOff_->post([handler = handlers_.rowDone, report = std::move(report)] { handler(report); });
}

void WindowRunListener::runDone(StatusPaneValues panes) {
    handOff_->post([handler = handlers_.runDone, panes = std::move(panes)] { handler(panes); });
}

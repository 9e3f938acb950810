#include "tracking/work_status.h"

void WorkStatusBoard::setWork(WorkState work) {
    status_.work = work;
    tell();
}

void WorkStatusBoard::imported(std::size_t totalRows) {
    status_.work = WorkState::Imported;
    status_.imported = totalRows;
    tell();
}

void WorkStatusBoard::cleared() {
    status_ = WorkStatus{};
    tell();
}

void WorkStatusBoard::reached(std::size_t row) {
    status_.reached = row;
    tell();
}

void WorkStatusBoard::counted(std::size_t row, const StateCounters& counts) {
    status_.reached = row;
    status_.counts = counts;
    tell();
}

void WorkStatusBoard::ended(const RunEnd& end) {
    status_.work = end.stopped ? WorkState::Stopped : WorkState::Finished;
    if (!end.stopped && end.rows > 0) status_.reached = end.rows;
    tell();
}

void WorkStatusBoard::tell() { emit changed(status_); }

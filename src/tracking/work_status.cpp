/*
 * Keeps one WorkStatus and emits changed with all of it after every write, so listeners always
 * receive the whole current status.
 */
#include "tracking/work_status.h"

// Passes an empty note, which clears any note left by an earlier waiting or refused pass.
void WorkStatusBoard::setWork(WorkState work) { setWork(work, {}); }

void WorkStatusBoard::setWork(WorkState work, const QString& note) {
    status_.work = work;
    status_.note = note;
    tell();
}

void WorkStatusBoard::imported(std::size_t totalRows) {
    status_.work = WorkState::Imported;
    status_.imported = totalRows;
    tell();
}

void WorkStatusBoard::cleared() {
    // Resets imported, reached and counts to empty, the note to empty and the work to Idle.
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
    status_.note.clear();
    // A stopped run keeps the last row it reported; a finished run of 40 rows stands at 40 even if
    // its last report was row 37.
    if (!end.stopped && end.rows > 0) status_.reached = end.rows;
    tell();
}

void WorkStatusBoard::tell() { emit changed(status_); }

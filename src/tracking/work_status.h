// What the lists' work has come to, one value for every front end: the
// work state, the rows the batch list held after its last import, the row
// the latest run or pass reached and that run's counts by state. The batch
// run, its imports and 清 空, and the tracking pass write one board; each
// writes only its own parts, so the last word on each part stands.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>

#include "batch/row_run.h"
#include "batch/state_counters.h"

enum class WorkState {
    Idle,  // also after 清 空
    Started,
    Finished,
    Stopped,
    AwaitingImport,  // the import window is open
    Imported,
    AwaitingPassLock,  // a pass waits for another program's pass on its list
    PassRefused,       // a pass could not run on its list; `note` says why
};

struct WorkStatus {
    WorkState work = WorkState::Idle;
    // Each empty until first written, and again after 清 空.
    std::optional<std::size_t> imported;  // rows the batch list held after the import
    std::optional<std::size_t> reached;   // from 1, in the run's own numbering
    std::optional<StateCounters> counts;  // after the last row the run reported
    // What the work waits for, or why it was refused, in words; empty
    // otherwise.
    QString note = {};

    bool operator==(const WorkStatus&) const = default;
};

// Every method is called on the thread that made the board, which tells of
// each change at once.
class WorkStatusBoard : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    const WorkStatus& status() const { return status_; }

    void setWork(WorkState work);
    // A pass waits (AwaitingPassLock) or was refused (PassRefused) for the
    // reason `note`.
    void setWork(WorkState work, const QString& note);
    // An import left the list with `totalRows` rows.
    void imported(std::size_t totalRows);
    // 清 空: as at the start.
    void cleared();
    // A run is at row `row`.
    void reached(std::size_t row);
    // A run reported row `row`, its counts being `counts` after it.
    void counted(std::size_t row, const StateCounters& counts);
    // A run ended; one that finished with rows stands at its last row (rows
    // passed over at the end take no time of their own).
    void ended(const RunEnd& end);

  signals:
    void changed(const WorkStatus& status);

  private:
    void tell();

    WorkStatus status_;
};

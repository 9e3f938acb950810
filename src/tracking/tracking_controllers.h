// The controllers of one program, made together from the state objects
// that main made, and joined where their work meets: a timed pass waits for
// a batch run, a run's end lets a pass that fell due start, and 停滞提醒,
// chosen on the watch list, judges the batch list too. Both lists' signed
// parcels teach the arrival estimates both lists show.
#pragma once

#include "tracking/batch_controller.h"
#include "tracking/parcel_notices.h"
#include "tracking/single_query_controller.h"
#include "tracking/transit_history.h"
#include "tracking/watch_controller.h"
#include "tracking/work_status.h"

struct TrackingOptions {
    ServiceHosts hosts;
    // Pause after each queried row of a batch run or tracking pass.
    std::chrono::milliseconds rowPause = kRowPause;
    ImportQueue::FileReader readFile = readImportFile;
    std::chrono::milliseconds importStall{10000};
    // The settings file (INI); empty for the user's own settings.
    QString settingsFile;
    // The wall clock 自动追踪, 停滞 and the time a number is watched from
    // read; empty: the system's.
    std::function<QDateTime()> clock;
    // Whether 自动追踪 starts passes here (WatchOptions::timedPasses).
    bool timedPasses = true;
    // Whether every pass tells what it found (WatchOptions::everyPassTells).
    bool everyPassTells = false;
};

struct TrackingControllers {
    TrackingControllers(QueryState& state, WatchStore& store, const TrackingOptions& options);

    // What the batch list's and the watch list's work came to; made first,
    // as both write it.
    WorkStatusBoard status;
    // What the estimates learn from; made before the lists that show them.
    TransitHistory transits;
    SingleQueryController query;
    BatchController batch;
    WatchController watch;
    ParcelNotices notices;

  private:
    // The lists' signed parcels go to `transits`; its estimates to the lists.
    void learnTransits();
};

#include "tracking/tracking_controllers.h"

TrackingControllers::TrackingControllers(QueryState& state, WatchStore& store,
                                         const TrackingOptions& options)
    : query(state, store, options.hosts, options.clock),
      batch(state, status,
            {options.hosts, options.rowPause, options.readFile, options.importStall,
             options.settingsFile, options.clock}),
      watch(state, store, status,
            {options.hosts, options.rowPause, options.settingsFile, options.clock,
             options.timedPasses, options.everyPassTells}) {
    watch.setBatchRunGoing([this] { return batch.running(); });
    QObject::connect(&batch, &BatchController::runningChanged, &watch, [this](bool running) {
        if (!running) watch.batchRunEnded();
    });
    // 清 空 never pulls rows or records from under a pass.
    QObject::connect(&watch, &WatchController::passRunningChanged, &batch,
                     &BatchController::setPassGoing);
    QObject::connect(&watch, &WatchController::stallDaysChanged, &batch,
                     &BatchController::setStallDays);
    QObject::connect(&watch, &WatchController::passFinished, &notices, &ParcelNotices::passEnded);
}

/*
 * Builds the tracking controllers from shared state and options and wires them together. Watch
 * passes and batch runs learn of each other's running state, and pass ends reach the notices. The
 * transit history learns from both and hands its estimator to both lists' models.
 */
#include "tracking/tracking_controllers.h"

TrackingControllers::TrackingControllers(QueryState& state, WatchStore& store,
                                         const TrackingOptions& options)
    : transits(store),
      query(state, store, options.hosts, options.clock),
      batch(state, status,
            {options.hosts, options.rowPause, options.readFile, options.importStall,
             options.settingsFile, options.clock}),
      watch(state, store, status,
            {options.hosts, options.rowPause, options.settingsFile, options.clock,
             options.timedPasses, options.everyPassTells}) {
    // The watch side reads the batch's running state through this callable, and hears of each end
    // of a batch run just below.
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
    learnTransits();
}

void TrackingControllers::learnTransits() {
    // Both lists' models get the new estimator, so both show transit estimates from the same
    // history.
    QObject::connect(&transits, &TransitHistory::estimatorChanged, &batch, [this] {
        batch.model().setEstimator(transits.estimator());
        watch.model().setEstimator(transits.estimator());
    });
    QObject::connect(&watch, &WatchController::storeOpened, &transits, &TransitHistory::load);
    // After every reset of the watch list model, all its rows are fed to the transit history
    // before it refreshes.
    QObject::connect(&watch.model(), &QAbstractItemModel::modelReset, &transits, [this] {
        const WatchListModel& rows = watch.model();
        std::vector<WatchListRow> read;
        read.reserve(static_cast<std::size_t>(rows.rowCount()));
        for (int r = 0; r < rows.rowCount(); ++r) read.push_back(rows.rowAt(r));
        transits.learnRows(read);
        transits.refresh();
    });
    QObject::connect(&batch, &BatchController::rowDone, &transits,
                     [this](const RowReport& report) { transits.learnReport(report, true); });
    QObject::connect(&watch, &WatchController::rowDone, &transits,
                     [this](int, const RowReport& report) { transits.learnReport(report, false); });
    // Learned batch reports are kept, and the history refreshed, only once a run stops, not after
    // each row.
    QObject::connect(&batch, &BatchController::runningChanged, &transits, [this](bool running) {
        if (running) return;
        transits.keepLearned();
        transits.refresh();
    });
    QObject::connect(&watch, &WatchController::passFinished, &transits,
                     [this] { transits.refresh(); });
}

/*
 * Reads the rows a list's proxy shows back out of the list's own model, in shown order, and turns
 * them into the 统计 figures. Each public overload, for the batch list and for the watch list, hands
 * its model to one of two shared templates.
 */
#include "tracking/list_statistics.h"

namespace {

template <typename Model>
std::vector<ParcelRow> readShown(const ParcelListProxy& shown, const Model& rows) {
    // Each shown row is mapped to its model row through sourceRow, so rows the filter hides are
    // left out. The sort only changes the order they are read in, which the figures do not depend
    // on.
    std::vector<ParcelRow> read;
    const int count = shown.rowCount();
    read.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) read.push_back(rows.parcelRow(shown.sourceRow(r)));
    return read;
}

template <typename Model>
ParcelStatistics figuresOf(const ParcelListProxy& shown, const Model& rows) {
    const AttentionMoment& moment = rows.attentionMoment();
    ParcelStatistics figures =
        parcelStatistics(readShown(shown, rows), moment.now, moment.threshold);
    // The arrivals figure is set from the backtest of the model's estimator, replacing whatever
    // parcelStatistics put there from the rows.
    figures.arrivals = backtestArrivals(*rows.estimator());
    return figures;
}

}  // namespace

std::vector<ParcelRow> shownParcelRows(const ParcelListProxy& shown, const BatchListModel& rows) {
    return readShown(shown, rows);
}

std::vector<ParcelRow> shownParcelRows(const ParcelListProxy& shown, const WatchListModel& rows) {
    return readShown(shown, rows);
}

ParcelStatistics shownStatistics(const ParcelListProxy& shown, const BatchListModel& rows) {
    return figuresOf(shown, rows);
}

ParcelStatistics shownStatistics(const ParcelListProxy& shown, const WatchListModel& rows) {
    return figuresOf(shown, rows);
}

// The figures of the rows a list shows, for 统计: its 筛选 applies (its sort
// changes nothing), and 停滞 and 需关注 are judged at the moment the list
// judges them. `shown` is the list's proxy over `rows`. 时效预测 is the
// backtest of the estimator the list shows its estimates from.
#pragma once

#include <vector>

#include "batch/parcel_statistics.h"
#include "tracking/batch_list_model.h"
#include "tracking/parcel_filter.h"
#include "tracking/watch_list_model.h"

// Returns the rows shown, as the figures read them.
std::vector<ParcelRow> shownParcelRows(const ParcelListProxy& shown, const BatchListModel& rows);
std::vector<ParcelRow> shownParcelRows(const ParcelListProxy& shown, const WatchListModel& rows);

ParcelStatistics shownStatistics(const ParcelListProxy& shown, const BatchListModel& rows);
ParcelStatistics shownStatistics(const ParcelListProxy& shown, const WatchListModel& rows);

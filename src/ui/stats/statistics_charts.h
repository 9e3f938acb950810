// The 统计 window's charts, drawn from the figures in the program's
// colours, each with a title and Chinese axis titles: the parcels by state
// in the counters' order, each company's parcels stacked by state, signed
// parcels by whole days of 运输耗时, and unsigned parcels by whole days of
// 停滞 with 停滞提醒 drawn where it falls. The window's tables carry every
// number they draw.
#pragma once

#include <QChart>
#include <QColor>

#include "tracking/list_statistics.h"

// Returns the colour a state is drawn in, the same in every chart.
QColor stateColour(DeliveryState state);

QChart* stateChart(const ParcelStatistics& figures);
QChart* companyChart(const ParcelStatistics& figures);
QChart* transitChart(const ParcelStatistics& figures);
QChart* stallChart(const ParcelStatistics& figures);

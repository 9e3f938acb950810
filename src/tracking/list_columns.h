// The columns of the two lists, each named once. The batch list's exports
// and copies and the watch list's menus find their columns here.
#pragma once

#include <QtCore/qnamespace.h>

enum class BatchColumn { Serial, Waybill, Company, LatestStep, Duration, Count };

// 备注, the name the user gave a parcel, and 取件信息, read from the steps,
// come last, past the columns the list has always had.
enum class WatchColumn { Serial, Time, Company, Waybill, LatestStep, Name, Pickup, Count };

constexpr int columnIndex(BatchColumn column) { return static_cast<int>(column); }
constexpr int columnIndex(WatchColumn column) { return static_cast<int>(column); }

// What the models give besides the texts they show.
enum class ListRole {
    // bool: the row holds a record of a query (a batch row with a company).
    HasRecord = Qt::UserRole + 1,
    // bool: a tracking pass changed the row's latest step since the list
    // was last read from follow.db.
    Moved,
};

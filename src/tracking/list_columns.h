// The columns of the two lists, each named once. The batch list's exports
// and copies and the watch list's menus find their columns here.
#pragma once

#include <QtCore/qnamespace.h>

// 停滞, the time since the latest step, and 预计送达, the arrival estimate,
// come last, past the columns the list has always had, and so they do in
// the exports.
enum class BatchColumn { Serial, Waybill, Company, LatestStep, Duration, Stall, Eta, Count };

// 备注, the name the user gave a parcel, 取件信息, read from the steps, 停滞
// and 预计送达 come last, past the columns the list has always had.
enum class WatchColumn {
    Serial,
    Time,
    Company,
    Waybill,
    LatestStep,
    Name,
    Pickup,
    Stall,
    Eta,
    Count
};

constexpr int columnIndex(BatchColumn column) { return static_cast<int>(column); }
constexpr int columnIndex(WatchColumn column) { return static_cast<int>(column); }

// What the models give besides the texts they show.
enum class ListRole {
    // bool: the row holds a record of a query (a batch row with a company).
    HasRecord = Qt::UserRole + 1,
    // bool: a tracking pass changed the row's latest step since the list
    // was last read from follow.db.
    Moved,
    // QString: why the row needs attention (3 天没有新进展, 派送不成功);
    // empty when it does not. Its tooltip and accessible description say
    // the same.
    Attention,
    // int: the row's DeliveryState, as the status counters class it.
    State,
    // QString: why the row's service could not be asked (failureReason);
    // empty when it answered or was not asked.
    Failure,
    // What a click on a column title sorts by: times and dates as seconds
    // (-1 when none), 序号 as the list's own order, texts as shown.
    SortKey,
    // bool: the cell only says that nothing can be told (预计送达's 样本不足).
    Muted,
    // The row's arrival estimate for programs (arrivalValue): a map, or
    // nothing for a parcel with none (signed, not queried).
    Arrival,
};

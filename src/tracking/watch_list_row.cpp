/*
 * Builds the list's rows from stored parcels. Each parcel's stored history gives the row's latest
 * step, pickup text, transit text and journey. The tracking model's showReport uses fillStepCells
 * too, to refresh those cells from a new history.
 */
#include "tracking/watch_list_row.h"

#include "core/history_text.h"
#include "core/pickup_info.h"
#include "core/pickup_text.h"

std::vector<WatchListRow> watchListRows(const std::vector<StoredWatch>& parcels) {
    std::vector<WatchListRow> rows;
    rows.reserve(parcels.size());
    for (const StoredWatch& parcel : parcels) {
        WatchListRow& row = rows.emplace_back();
        // Taken after emplace_back, so the first row gets "1".
        row.serialNumber = std::to_string(rows.size());
        row.time = parcel.time;
        row.company = parcel.company;
        row.waybill = parcel.waybill;
        row.latestStep = latestStepText(parcel.history);
        row.name = parcel.name;
        fillStepCells(row, parcel.history);
    }
    return rows;
}

void fillStepCells(WatchListRow& row, const std::string& history) {
    row.pickup = pickupColumnText(readHistoryPickupInfo(history));
    row.transit = historyTransitText(history);
    row.journey = journeyOf(readHistorySteps(history));
}

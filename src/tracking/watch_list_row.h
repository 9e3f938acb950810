// A row of the watch list as the list shows it, made from what follow.db
// keeps of a parcel: the cells the store does not make.
#pragma once

#include <string>
#include <vector>

#include "batch/transit_sample.h"
#include "store/watch_store.h"

// Columns 序号 to 取件信息.
struct WatchListRow {
    std::string serialNumber;
    std::string time;
    std::string company;
    std::string waybill;
    std::string latestStep;
    std::string name;    // 备注, the name the user gave the parcel (UTF-8); empty when none
    std::string pickup;  // 取件信息, read from the steps; empty without a code
    // 运输耗时 of the stored steps (historyTransitText), for 统计; not a
    // column of the list.
    std::string transit;
    // What the stored steps say of its journey, for 预计送达.
    ParcelJourney journey;
};

// Returns the list's rows for the parcels as follow.db gave them, numbered
// from 1 in that order.
std::vector<WatchListRow> watchListRows(const std::vector<StoredWatch>& parcels);

// Sets what is read from all of a parcel's steps: 取件信息, 运输耗时 and its
// journey.
void fillStepCells(WatchListRow& row, const std::string& history);

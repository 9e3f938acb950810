// A row of the watch list as the list shows it, made from what follow.db
// keeps of a parcel: the cells the store does not make.
#pragma once

#include <string>
#include <vector>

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
};

// Returns the list's rows for the parcels as follow.db gave them, numbered
// from 1 in that order.
std::vector<WatchListRow> watchListRows(const std::vector<StoredWatch>& parcels);

// Sets the cells read from all of a parcel's steps: 取件信息 and 运输耗时.
void fillStepCells(WatchListRow& row, const std::string& history);

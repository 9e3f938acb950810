// The watch list kept in table 关注 of follow.db: one row per followed
// waybill (time added, company, waybill number, stored history text). Every
// operation runs on watchDatabase; every value is bound, never pasted into
// SQL. Texts are GBK; the run directory is a native file name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/message_presenter.h"

// One row of the watch list as the window shows it, columns 序号 to 运单状态.
struct WatchListRow {
    std::string serialNumber;
    std::string time;
    std::string company;
    std::string waybill;
    std::string latestStep;
};

// Opens follow.db in `runDirectory` read-write, never creating it. The
// directory is named as the system names it, so any name it can hold works,
// also one without a GBK form. When the open fails the error box tells the
// user that nothing can be saved, and every later operation does nothing.
void openWatchStore(const std::filesystem::path& runDirectory, MessagePresenter& presenter);

// Returns the table's rows in table order, numbered from 1, with the latest
// step of each stored history; nullopt when the table cannot be read, and
// the list then stays as it is.
std::optional<std::vector<WatchListRow>> readWatchList();

// Stores the waybill with the time of now and reports the outcome in a box;
// a waybill already stored is refused with the duplicate warning. Does
// nothing and shows nothing when the statement cannot be prepared.
void addWatch(const std::string& company, const std::string& waybill, const std::string& history,
              MessagePresenter& presenter);

// Deletes the waybill's row and reports the outcome in a box; a waybill that
// is not stored is reported as deleted. Does nothing and shows nothing when
// the statement cannot be prepared.
void removeWatch(const std::string& waybill, MessagePresenter& presenter);

// Returns 1 when the waybill is stored (exact text), else 0, also when the
// lookup cannot run.
int isWatched(const std::string& waybill);

// Returns the waybill's stored history text; empty when it has none, is not
// stored or the lookup cannot run.
std::string readStoredHistory(const std::string& waybill);

// Replaces the stored history of the waybill's row and of no other; silent,
// and a failure leaves the row as it was. Safe on the tracking worker while
// the window thread uses the store.
void updateStoredHistory(const std::string& waybill, const std::string& history);

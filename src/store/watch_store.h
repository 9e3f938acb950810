// The watch list kept in table 关注 of follow.db: one row per followed
// waybill (time added, company, waybill number, stored history text). Every
// operation runs on watchDatabase; every value is bound, never pasted into
// SQL. Texts are GBK; the run directory is a native file name.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/message_presenter.h"

// One row of the watch list as the window shows it, columns 序号 to 取件信息.
struct WatchListRow {
    std::string serialNumber;
    std::string time;
    std::string company;
    std::string waybill;
    std::string latestStep;
    std::string name;    // 备注, the name the user gave the parcel (UTF-8); empty when none
    std::string pickup;  // 取件信息, read from the steps; empty without a code
};

// How long a statement waits for a lock held by another connection or
// process: the window thread briefly, so the window never stalls for long,
// the tracking worker long enough to outlast another program's write.
struct WatchStoreWaits {
    std::chrono::milliseconds windowThread{1000};
    std::chrono::milliseconds worker{10000};
};

// Sets the waits of the connections opened from now on.
void setWatchStoreWaits(const WatchStoreWaits& waits);

// Opens follow.db in `runDirectory` read-write, never creating it. The
// directory is named as the system names it, so any name it can hold works,
// also one without a GBK form. When the open fails the error box tells the
// user that nothing can be saved, and every later operation does nothing.
// A file that opens but is no usable watch list (not a database, damaged,
// without table 关注 and its four columns) gets one error box naming the
// file and the fault and is then treated as missing; one that cannot be
// written gets one warning box, its list is shown and every change is
// refused. Nothing is created, repaired or overwritten.
void openWatchStore(const std::filesystem::path& runDirectory, MessagePresenter& presenter);

// Returns the table's rows in table order, numbered from 1, with the latest
// step of each stored history; nullopt when the table cannot be read
// completely, and the list then stays as it is. `failure` (GBK) receives
// what the user must be told then: empty when the store was reported
// unusable at start, else the database's reason.
std::optional<std::vector<WatchListRow>> readWatchList(std::string* failure = nullptr);

// Returns why changes are refused (GBK: the file and the fault), empty when
// the store can be written or is not open at all.
std::string watchStoreWriteRefusal();

// Stores the waybill with the time of now and reports the outcome in a box;
// a waybill already stored is refused with the duplicate warning. Does
// nothing and shows nothing when the statement cannot be prepared; a store
// that cannot be written refuses with its reason.
void addWatch(const std::string& company, const std::string& waybill, const std::string& history,
              MessagePresenter& presenter);

// Deletes the waybill's row, and its name, and reports the outcome in a box;
// a waybill that is not stored is reported as deleted. Does nothing and shows nothing when
// the statement cannot be prepared; a store that cannot be written refuses
// with its reason.
void removeWatch(const std::string& waybill, MessagePresenter& presenter);

// Returns whether the waybill is stored (exact text); false also when the
// lookup cannot run.
bool isWatched(const std::string& waybill);

// Returns the waybill's stored history text; empty when it has none, is not
// stored or the lookup cannot run.
std::string readStoredHistory(const std::string& waybill);

struct HistoryWrite {
    bool stored = false;
    std::string reason;  // GBK, the database's own words; empty when stored
};

// Replaces the stored history of the waybill's row and of no other; shows
// nothing, and a failure leaves the row as it was. A waybill no longer
// stored counts as stored (there is nothing to keep). Each calling thread
// has a connection of its own that waits up to WatchStoreWaits::worker for
// a lock, so a worker never holds up the window thread's statements.
HistoryWrite updateStoredHistory(const std::string& waybill, const std::string& history);

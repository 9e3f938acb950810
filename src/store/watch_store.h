// The watch list kept in table 关注 of follow.db: one row per followed
// waybill (time added, company, waybill number, stored history text), and
// the names users give them (备注) and the steps a parcel was last found
// needing attention at (提醒, so its notice is not repeated), each kept in a
// table of its own beside 关注, which keeps its four columns as every stored
// file and tool expects.
//
// One WatchStore is made in main and handed down. Its own connection
// belongs to the thread that opened it (the window thread); a run on a
// worker writes histories through a HistoryWriter of its own, so a worker
// waiting for a lock never holds up the window's statements. Every value is
// bound, never pasted into SQL. Nothing here tells the user anything: each
// operation returns its outcome as a value, with the database's reason, and
// the caller words it and makes the list's cells. Texts are GBK, names UTF-8; the run directory is
// a native file name.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/pass_lock.h"
#include "store/sqlite_database.h"
#include "store/transit_table.h"
#include "store/watch_file_check.h"
#include "text/date_time_format.h"

// One parcel of the watch list as follow.db keeps it.
struct StoredWatch {
    std::string time;
    std::string company;
    std::string waybill;
    std::string history;  // the stored steps
    std::string name;     // 备注, the name the user gave the parcel (UTF-8); empty when none
};

// How long a statement waits for a lock held by another connection or
// process: the window thread briefly, so the window never stalls for long,
// a run's writer long enough to outlast another program's write.
struct WatchStoreWaits {
    std::chrono::milliseconds windowThread{1000};
    std::chrono::milliseconds worker{10000};
};

enum class StoreHealth {
    Usable,
    Missing,   // follow.db could not be opened; nothing can be kept
    Unusable,  // it opened but is no usable watch list; treated as missing
    ReadOnly,  // its list can be shown, no change can be kept
};

struct StoreOpening {
    StoreHealth health = StoreHealth::Usable;
    std::string file;          // GBK, the file as the system names it
    WatchFileProblem problem;  // what is wrong; fault None when usable
};

// Why a change was not kept.
enum class WriteFault {
    None,
    NoStore,   // no usable follow.db is open
    ReadOnly,  // follow.db (`file`) cannot be written; `problem` says why
    Database,  // the statement failed; `reason` is the database's own words
};

struct WriteFailure {
    WriteFault fault = WriteFault::None;
    std::string file;          // GBK; ReadOnly
    WatchFileProblem problem;  // ReadOnly
    std::string reason;        // GBK; Database

    bool failed() const { return fault != WriteFault::None; }
    bool operator==(const WriteFailure&) const = default;
};

enum class WatchChange {
    Done,       // also a removal of a number that was not stored
    Duplicate,  // the number is stored already
    Refused,    // the store cannot be written; failure says why
    Failed,     // the statement failed; failure holds the database's reason
    NotRun,     // the statement could not be prepared (no usable store)
};

struct WatchChangeOutcome {
    WatchChange kind = WatchChange::Done;
    WriteFailure failure;
};

struct HistoryWrite {
    bool stored = false;
    WriteFailure failure;  // fault None when stored
};

// What became of a name (or a noticed step) to be kept.
enum class NameSaving {
    Saved,
    Failed,
    ForeignTable,
    NotWatched,  // the parcel is not (or no longer) on the list; nothing was kept
};

class WatchStore {
  public:
    // Times are stored on the 24-hour clock with `hour24`, else on the
    // 12-hour one, as the user's locale writes them.
    explicit WatchStore(WatchStoreWaits waits = {}, bool hour24 = systemUses24HourClock())
        : waits_(waits), hour24_(hour24) {}

    // Opens follow.db in `runDirectory` read-write, never creating it, and
    // checks what it is fit for. A file that opens but is no usable watch
    // list (not a database, damaged, without table 关注 and its four
    // columns) is closed again and treated as missing; one that cannot be
    // written is shown and every change refused. Nothing is created,
    // repaired or overwritten.
    StoreOpening open(const std::filesystem::path& runDirectory);
    // The same for a watch list of another name (the command line's
    // --database).
    StoreOpening openFile(const std::filesystem::path& file);

    // Returns the table's rows in table order, each with its name; nullopt
    // when the table cannot be read completely. `failure` (GBK) receives what the
    // user must be told then: empty when the store was found unusable at
    // open, else the database's reason.
    std::optional<std::vector<StoredWatch>> readWatchList(std::string* failure = nullptr);

    // As readWatchList, through a connection of its own opened for this
    // read, so a worker reads the list as it stands now; may be called from
    // any thread.
    std::optional<std::vector<StoredWatch>> readWatchListApart(
        std::string* failure = nullptr) const;

    // Returns why changes are refused (ReadOnly: the file and its fault);
    // fault None when the store can be written or is not open at all.
    WriteFailure writeRefusal() const;

    // Stores the waybill with the time it was added (the machine's local
    // time now when not given).
    WatchChangeOutcome addWatch(const std::string& company, const std::string& waybill,
                                const std::string& history,
                                std::optional<DateTime> added = std::nullopt);

    // Deletes the waybill's row and its name in one transaction, so a name
    // never outlives its parcel.
    WatchChangeOutcome removeWatch(const std::string& waybill);

    // Returns whether the waybill is stored (exact text); false also when
    // the lookup cannot run.
    bool isWatched(const std::string& waybill);

    // Returns the waybill's stored history text; empty when it has none, is
    // not stored or the lookup cannot run.
    std::string readStoredHistory(const std::string& waybill);

    // Returns the names (UTF-8) by waybill; empty when there are none, no
    // table yet, a 备注 of another shape or the store cannot be read.
    std::map<std::string, std::string> readParcelNames();

    // Gives the waybill the name `utf8`; an empty name removes it. The
    // table is made on the first name given. A name is kept only for a
    // parcel in 关注, looked up in the transaction that keeps it, so a
    // removal beside it never leaves a name behind: NotWatched otherwise.
    // Returns Failed with `failure` set when it could not be kept,
    // ForeignTable when follow.db holds a 备注 of another shape (other
    // columns, a view), which is never touched.
    NameSaving setParcelName(const std::string& waybill, const std::string& utf8,
                             WriteFailure& failure);

    // Returns the latest step (GBK) each parcel on the list was last told
    // of as needing attention, by waybill; empty when there are none, no table yet, a
    // 提醒 of another shape or the store cannot be read.
    std::map<std::string, std::string> readNoticedSteps();

    // Keeps that `waybill` was told of as needing attention at `step` (GBK).
    // The table is made on the first one. Returns Failed with `failure` set
    // when it could not be kept, ForeignTable when follow.db holds a 提醒 of
    // another shape, which is never touched.
    NameSaving setNoticedStep(const std::string& waybill, const std::string& step,
                              WriteFailure& failure);

    // Returns the signed parcels kept in 时效 (transit_table.h), oldest
    // signed first.
    std::vector<TransitRecord> readTransits();
    // Keeps signed parcels in 时效 in one transaction; the table is made on
    // the first. Failed with `failure` set when they could not be kept,
    // ForeignTable when follow.db holds a 时效 of another shape.
    NameSaving keepTransits(const std::vector<TransitRecord>& records, WriteFailure& failure);

    // Writes the histories of one run, on that run's thread, through a
    // connection of its own opened on its first write and closed with it.
    class HistoryWriter {
      public:
        // Replaces the stored history of the waybill's row and of no other;
        // a failure leaves the row as it was. A waybill no longer stored
        // counts as stored (there is nothing to keep). `signedParcels` are
        // kept in 时效 in the same transaction (not when that table is
        // another's).
        HistoryWrite updateStoredHistory(const std::string& waybill, const std::string& history,
                                         const std::vector<TransitRecord>& signedParcels = {});

      private:
        friend class WatchStore;
        HistoryWriter(std::filesystem::path file, WriteFailure refusal,
                      std::chrono::milliseconds wait)
            : file_(std::move(file)), refusal_(std::move(refusal)), wait_(wait) {}

        std::filesystem::path file_;  // empty while no usable store is open
        WriteFailure refusal_;
        std::chrono::milliseconds wait_;
        SqliteDatabase database_;
        bool opened_ = false;
    };

    // Returns a writer for one run; may be called from any thread.
    HistoryWriter historyWriter() const;

    // Tries to take the lock of tracking passes on this list (pass_lock.h);
    // may be called from any thread. Without a usable store there is
    // nothing to guard and the lock counts as taken.
    PassLock tryLockPasses() const;

  private:
    // True when there is no table `table` yet or it is the one this program
    // makes: columns exp, the key, and `valueColumn`.
    bool ownTableFits(const char* table, const char* valueColumn);

    WatchStoreWaits waits_;
    bool hour24_;
    SqliteDatabase database_;
    // What open found; read by the threads that make writers.
    mutable std::mutex openedMutex_;
    std::filesystem::path file_;  // empty while no usable store is open
    WriteFailure writeRefusal_;
};

// The watch list's behaviour without its widgets: the list read from
// follow.db, the tracking pass (一 键 追 踪 and 自动追踪's timed passes) that
// refreshes it, the names, unwatching, and what a pass moved or could not
// store. A page shows it; the command line drives it.
//
// Threads: every method and signal is on the thread that made it. The pass
// runs on a worker of its own, storing each new history through a writer
// of its own; its reports come back here. It works on the numbers stored
// when it took the list's pass lock (the list is read anew then), and each
// result goes to the row that holds its number when it arrives, since a
// reload meanwhile may move rows.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/row_run.h"
#include "core/query_state.h"
#include "store/watch_store.h"
#include "tracking/list_clock.h"
#include "tracking/parcel_detail.h"
#include "tracking/parcel_filter.h"
#include "tracking/pass_schedule.h"
#include "tracking/watch_list_model.h"
#include "tracking/watch_list_place.h"
#include "tracking/watch_messages.h"
#include "tracking/work_status.h"
#include "tracking/worker_host.h"

class ThreadHandOff;

struct WatchOptions {
    ServiceHosts hosts;
    std::chrono::milliseconds rowPause = kRowPause;
    // The settings file (INI); empty for the user's own settings.
    QString settingsFile;
    // The wall clock 自动追踪 and 停滞 read; empty: the system's.
    std::function<QDateTime()> clock;
    // 自动追踪 starts passes here when they fall due; the command line,
    // which runs the passes it is asked for only, turns it off.
    bool timedPasses = true;
    // Every pass tells what it found (the command line prints it); else a
    // manual pass tells only when 变化时通知 asks.
    bool everyPassTells = false;
};

// A parcel whose latest step a pass changed and stored. Texts as the list
// shows them.
struct MovedParcel {
    QString waybill, company, name, latestStep;
};

// A parcel a pass found newly needing attention, and what its notice says.
struct AttentionParcel {
    MovedParcel parcel;
    QString noticeText;  // "3 天没有新进展：" and its latest step, or the problem step
};

// A parcel whose service a pass could not ask; its row and stored steps
// stay as they were.
struct FailedParcel {
    QString waybill;
    QString reason;  // failureReason
};

// What a pass did, when it is over (stopped or not).
struct PassSummary {
    bool timed = false;
    // The pass tells of its parcels (decided at its start); a pass that
    // does not keeps no parcel as told, so a later one tells it.
    bool tells = false;
    std::vector<MovedParcel> moved;
    // Told once per step a parcel stands at: not again until it moved.
    // Only a pass that tells finds any.
    std::vector<AttentionParcel> attention;
    std::vector<FailedParcel> failed;
    // The pass did not run: why.
    std::optional<UserMessage> refused = {};
};

// What opening follow.db came to.
struct WatchListOpening {
    bool readable = false;  // the list can be read, perhaps not changed
    // What the user is told; nothing when the list is fit for everything.
    std::optional<UserMessage> message;
    QString missingFile;  // the file looked for, when there is none
};

class WatchController : public QObject {
    Q_OBJECT
  public:
    // A pass writes `status`.
    WatchController(QueryState& state, WatchStore& store, WorkStatusBoard& status,
                    WatchOptions options, QObject* parent = nullptr);
    ~WatchController() override;

    WatchListModel& model() { return model_; }
    // The rows the list shows: filtered by its 筛选, sorted by a title.
    ParcelListProxy& shownRows() { return shown_; }
    PassSchedule& schedule() { return *schedule_; }

    // Shows the rows of `filter`, kept for the next start.
    void setFilter(ParcelFilter filter);
    // 停滞提醒: the days after which a parcel that has not moved needs
    // attention (0: 关闭), kept for the next start.
    int stallDays() const { return stallDays_; }
    void setStallDays(int days);
    // Reads the clock and judges 停滞 and attention anew (when the list is
    // shown; a timer does so every ten minutes).
    void refreshClock();

    // Opens follow.db in `runDirectory`; says what it is fit for.
    StoreOpening openStore(const std::filesystem::path& runDirectory);
    // Opens the follow.db of `place`, or nothing when the place was
    // refused; says what the user is told of it.
    WatchListOpening openList(const WatchListPlace& place);
    // Opens the file `file` as follow.db, named without links where it
    // exists (the store opens no path that holds one).
    WatchListOpening openListFile(const QString& file);
    // Reads the list anew. A read that fails leaves the list as it was (a
    // short list would pass for the whole one) and returns what the user is
    // told. A list found unusable when opened was told of then and reads
    // as empty: nothing more is said.
    std::optional<UserMessage> reload();

    // From startPass() until that pass's end reached this thread.
    bool passRunning() const { return running_; }
    bool stoppable() const;
    // Tells whether a batch run goes, so a timed pass waits for it.
    void setBatchRunGoing(std::function<bool()> batchRunGoing);
    // Starts a pass. It waits on its worker while a pass of another program
    // holds the list's pass lock (store/pass_lock.h), saying so on the
    // status board after a second, then reads the list anew and runs over
    // it; a lock file that is not the user's own ends it unrun.
    void startPass(bool timed = false);
    void stopPass();
    // Ends the pass at once, as closing the window does: the transfer of the
    // row in flight is aborted; the pass then ends as after stopPass().
    void stopPassNow();
    // A batch run ended: a timed pass that fell due may start now.
    void batchRunEnded();

    // Numbers here are as the list holds them (a typed one cleaned first,
    // tracking/parcel_input.h), so that any stored number can be reached.
    // Returns whether `waybill` is on the list in follow.db.
    bool isWatched(const QString& waybill);
    // Removes `waybill` from follow.db; reload() shows it.
    WatchChangeOutcome unwatch(const QString& waybill);
    // Names the parcel `waybill` in follow.db by the name rule
    // (tracking/parcel_input.h); reload() shows it.
    NameSaving setName(const QString& waybill, const QString& name, std::string& reason);
    // Returns the stored history of `waybill`; empty when none.
    std::string storedHistory(const QString& waybill);
    // Returns what the detail window shows of the list's row `row` (from 0,
    // inside the list): its stored steps and its name; nothing when no
    // steps are stored.
    std::optional<ParcelDetail> detail(int row);
    // Returns what the stored steps of row `row` (inside the list) say of
    // its pickup.
    PickupInfo pickupOf(int row);

  signals:
    // follow.db was opened (or found unusable); what it keeps may be read.
    void storeOpened();
    void passRunningChanged(bool running);
    // A pass reported the row holding its number (from 0) and placed it.
    void rowDone(int row, const RowReport& report);
    // The pass is over; the schedule learns of it right after.
    void passFinished(const PassSummary& summary);
    void stallDaysChanged(int days);
    // New steps of `rows` rows were not stored, for these reasons (each
    // once), so the list shows what is stored; said once a pass is over.
    void historiesUnstored(int rows, const QStringList& reasons);

  private:
    void showRow(const RowReport& report);
    WatchListOpening opened(const StoreOpening& opening);
    void noticeAttention(int row);
    void finishPass(const RunEnd& end);
    void judgeRows();

    QueryState& state_;
    WatchStore& store_;
    WorkStatusBoard& status_;
    WatchOptions options_;
    WatchListModel model_;
    ParcelListProxy shown_;
    TrackingSettings settings_;
    ListClock clock_;
    int stallDays_;
    // The step each parcel was last told of as needing attention, by
    // waybill (GBK), as kept in follow.db and told since.
    std::map<std::string, std::string> noticedSteps_;
    std::function<bool()> batchRunGoing_;
    bool running_ = false;
    PassSummary summary_;
    int unstoredRows_ = 0;
    QStringList unstoredReasons_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::uint64_t passWorker_ = 0;
    std::shared_ptr<ThreadHandOff> handOff_;
    PassSchedule* schedule_ = nullptr;  // a child
    // Stopped and joined by the destructor, before the members go.
    WorkerHost workers_;
};

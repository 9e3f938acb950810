// The batch list's behaviour without its widgets: the list's rows, the
// imports that append to it, the batch run that fills it, and the records
// each row's query left. A page shows it; the command line drives it.
//
// Threads: every method and signal is on the thread that made it (the
// window thread). The imports and the run go to workers of its own; their
// reports come back through a hand-off, so the model is only ever written
// here. A run works on the rows the list held when it started. Its imports,
// its run and 清 空 write the work status board it is given.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "batch/row_run.h"
#include "core/query_state.h"
#include "tracking/batch_list_model.h"
#include "tracking/import_queue.h"
#include "tracking/list_clock.h"
#include "tracking/parcel_detail.h"
#include "tracking/parcel_filter.h"
#include "tracking/tracking_settings.h"
#include "tracking/work_status.h"
#include "tracking/worker_host.h"

class ThreadHandOff;

struct BatchOptions {
    ServiceHosts hosts;
    // Pause after each queried row; the program keeps the default, a soak
    // benchmark runs without it.
    std::chrono::milliseconds rowPause = kRowPause;
    // Reads a dropped file on an import's worker; tests put one that stalls.
    ImportQueue::FileReader readFile = readImportFile;
    // An import whose file gives nothing for this long is given up.
    std::chrono::milliseconds importStall{10000};
    // The settings file (INI) keeping the list's 筛选 and 停滞提醒; empty for
    // the user's own settings.
    QString settingsFile;
    // The wall clock 停滞 reads; empty: the system's.
    std::function<QDateTime()> clock;
};

class BatchController : public QObject {
    Q_OBJECT
  public:
    BatchController(QueryState& state, WorkStatusBoard& status, BatchOptions options,
                    QObject* parent = nullptr);
    // Workers still going are asked to stop (their transfers aborted) and
    // joined; nothing they report arrives any more.
    ~BatchController() override;

    BatchListModel& model() { return model_; }
    // The rows the list shows: filtered by its 筛选, sorted by a title.
    ParcelListProxy& shownRows() { return shown_; }
    // Shows the rows of `filter`, kept for the next start.
    void setFilter(ParcelFilter filter);
    // Judges attention by 停滞提醒's days (0: 关闭), which the watch list's
    // menu sets.
    void setStallDays(int days);
    // records()[r] is the record the last batch run left for row r (from
    // 0): one blank record per row when a run starts, filled when that
    // row's query succeeds; rows a run passes over keep theirs. Copies of
    // what the workers handed over, so reading them never waits for a query.
    const std::vector<BatchRow>& records() const { return records_; }

    // From start() until that run's end reached this thread.
    bool running() const { return running_; }
    // A run goes and no stop has been asked of it.
    bool stoppable() const;
    bool importPending() const { return imports_.pending(); }

    void importText(const QString& boxText);
    void importPastedText(const QString& pasted);
    void importFiles(const QStringList& paths);
    // The import window opened: the list waits for its numbers.
    void awaitImport();
    // 清 空 can be asked: no run goes here and no tracking pass on the watch
    // list, whose rows' records it would pull from under them.
    bool clearable() const { return !running_ && !passGoing_; }
    // Tells whether a tracking pass goes.
    void setPassGoing(bool going);
    // Empties the list, its records and the imports not in yet; refused
    // (false) unless clearable().
    bool clear();
    // Returns what the detail window shows of the list's row `row` (from 0):
    // the steps its record holds; nothing for a row without one.
    std::optional<ParcelDetail> detail(int row) const;
    // Runs every row without a company, one query at a time.
    void start();
    // Ends the run after the row it is working on.
    void stop();
    // Ends the run at once, as closing the window does: the transfer of the
    // row in flight is aborted, so that row fails; the run then reports it
    // and its end as after stop().
    void stopNow();

  signals:
    void runningChanged(bool running);
    void clearableChanged(bool clearable);
    // Rows appended at the end of the list, the last one being `lastRow`.
    void rowsAppended(int lastRow);
    // A run reported row `report.row` (from 1); its cells are in the model.
    void rowDone(const RowReport& report);
    // Files of one import that gave nothing, with why.
    void filesUnread(const QList<UnreadFile>& files);
    // Every import asked for is in the list.
    void importsSettled();

  private:
    void judgeRows();
    void appendRows(std::vector<std::string> rows);
    void showRow(const RowReport& report);
    void finishRun(const RunEnd& end);

    QueryState& state_;
    WorkStatusBoard& status_;
    BatchOptions options_;
    BatchListModel model_;
    ParcelListProxy shown_;
    TrackingSettings settings_;
    ListClock clock_;
    int stallDays_;
    std::vector<BatchRow> records_;
    bool running_ = false;
    bool passGoing_ = false;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::uint64_t runWorker_ = 0;
    std::shared_ptr<ThreadHandOff> handOff_;
    // Stopped and joined by the destructor, before the members go; the
    // imports close their readers themselves.
    WorkerHost workers_;
    ImportQueue imports_;
};

/*
 * Ties the watch list model, its filtered view, the clock that judges 停滞, the pass schedule and
 * follow.db together. startPass runs a tracking pass on a worker: it waits for the store's pass
 * lock, reads the list again under it, then runs the rows. Reports come back through the hand-off
 * to showRow and finishPass on this thread, which fill summary_ and the status board.
 * noticedSteps_, read each time a store opens, decides which attention notices a telling pass
 * adds. The schedule checks running_ and batchRunGoing_ before starting a timed pass, and it is
 * told when each pass or batch run ends.
 */
#include "tracking/watch_controller.h"

#include <QFile>

#include "core/pickup_info.h"
#include "tracking/arrival_text.h"
#include "tracking/attention_text.h"
#include "tracking/failure_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/parcel_input.h"
#include "tracking/run_listener.h"
#include "tracking/stoppable_run.h"
#include "tracking/thread_hand_off.h"
#include "tracking/watch_messages.h"

namespace {

// The key this list's filter is stored under in the settings (lists/watchFilter).
const QString kListKey = QStringLiteral("watch");

// How often a pass that waits for another program's pass looks again, and
// after how many looks (a second) it says what it waits for.
constexpr std::chrono::milliseconds kPassLockLook{200};
// The fifth failed try triggers the message, after four pauses of 200 ms plus the time the tries
// took.
constexpr int kLooksBeforeTelling = 5;

// Returns the list's pass lock once no other program's pass holds it, once
// it is refused, or whatever the last try gave when the pass was asked to
// stop meanwhile (the pass then stops before its first row). Calls
// `waiting` with the lock file once the wait has lasted a second. Waits on
// the pass's worker.
PassLock awaitPassLock(const WatchStore& store, const RowRunSettings& settings,
                       const std::function<void(const std::filesystem::path&)>& waiting) {
    // Only returns on a taken lock, a refusal or a stop request. waiting is called once only,
    // because looks keeps counting past five.
    for (int looks = 1;; ++looks) {
        PassLock lock = store.tryLockPasses();
        if (lock.taken() || lock.refused() || settings.stopRequest->load()) return lock;
        if (looks == kLooksBeforeTelling) waiting(lock.file());
        settings.sleep(kPassLockLook);
    }
}

// Keeps the stored order, which the pass then runs in.
std::vector<std::string> waybillsOf(const std::vector<StoredWatch>& parcels) {
    std::vector<std::string> waybills;
    waybills.reserve(parcels.size());
    for (const StoredWatch& parcel : parcels) waybills.push_back(parcel.waybill);
    return waybills;
}

}  // namespace

WatchController::WatchController(QueryState& state, WatchStore& store, WorkStatusBoard& status,
                                 WatchOptions options, QObject* parent)
    : QObject(parent),
      state_(state),
      store_(store),
      status_(status),
      options_(std::move(options)),
      settings_(options_.settingsFile),
      clock_(options_.clock),
      stallDays_(settings_.stallDays()),
      handOff_(std::make_shared<ThreadHandOff>(this)) {
    // The view filters and sorts the model; the model holds every row.
    shown_.setSourceModel(&model_);
    // An unknown stored number shows all rows.
    shown_.setFilter(filterOfNumber(settings_.listFilter(kListKey)).value_or(ParcelFilter::All));
    connect(&clock_, &ListClock::ticked, this, &WatchController::judgeRows);
    // Judged once now, so the rows have an attention moment before the clock first ticks.
    judgeRows();
    // The schedule gets its own TrackingSettings on the same file. It treats a running pass, or a
    // batch run reported by batchRunGoing_ (empty until setBatchRunGoing is called), as busy.
    schedule_ =
        new PassSchedule(std::make_unique<TrackingSettings>(options_.settingsFile),
                         {[this] { return running_ || (batchRunGoing_ && batchRunGoing_()); },
                          [this] {
                              // With timedPasses off, a due pass is let go without starting
                              // anything.
                              if (options_.timedPasses) startPass(true);
                          },
                          options_.clock},
                         this);
}

WatchController::~WatchController() {
    // The hand-off is closed first. Then the pass worker, whose lambda captures `this`, is stopped
    // and joined while every member still exists; workers_ would otherwise be destroyed first,
    // being the last member.
    handOff_->close();
    workers_.stopAll();
}

StoreOpening WatchController::openStore(const std::filesystem::path& runDirectory) {
    const StoreOpening opening = store_.open(runDirectory);
    // Read for each file opened, so attention notices follow the list that is open now;
    // storeOpened is emitted whatever the health.
    noticedSteps_ = store_.readNoticedSteps();
    emit storeOpened();
    return opening;
}

WatchListOpening WatchController::openList(const WatchListPlace& place) {
    // A refused place is never opened: not readable, with the refusal as its message.
    if (place.refusal) return {false, place.refusal, {}};
    return opened(openStore(place.folder));
}

WatchListOpening WatchController::openListFile(const QString& file) {
    const std::filesystem::path given = QFile::encodeName(file).toStdString();
    std::error_code error;
    // canonical fails for a path that does not exist, and then the given path is opened, so the
    // store can report it as missing under the name the user gave.
    const std::filesystem::path resolved = std::filesystem::canonical(given, error);
    const StoreOpening opening = store_.openFile(error ? given : resolved);
    noticedSteps_ = store_.readNoticedSteps();
    emit storeOpened();
    return opened(opening);
}

WatchListOpening WatchController::opened(const StoreOpening& opening) {
    // Usable and ReadOnly count as readable; only a Missing store names the file that was looked
    // for.
    return {opening.health == StoreHealth::Usable || opening.health == StoreHealth::ReadOnly,
            storeOpeningMessage(opening),
            opening.health == StoreHealth::Missing ? fromGbk(opening.file) : QString()};
}

void WatchController::setFilter(ParcelFilter filter) {
    shown_.setFilter(filter);
    settings_.setListFilter(kListKey, static_cast<int>(filter));
}

void WatchController::setStallDays(int days) {
    // Choosing the same number does nothing and emits no signal.
    if (days == stallDays_) return;
    stallDays_ = days;
    settings_.setStallDays(days);
    judgeRows();
    emit stallDaysChanged(days);
}

void WatchController::refreshClock() { clock_.refresh(); }

void WatchController::judgeRows() {
    model_.setAttentionMoment({clock_.now(), stallThreshold(stallDays_)});
}

std::optional<UserMessage> WatchController::reload() {
    std::string failure;
    const std::optional<std::vector<StoredWatch>> parcels = store_.readWatchList(&failure);
    if (!parcels) {
        if (failure.empty()) return std::nullopt;
        return listUnreadMessage(failure);
    }
    model_.setRows(watchListRows(*parcels));
    // Reads the clock again so the new rows are judged against the present moment.
    refreshClock();
    return std::nullopt;
}

// False once stop was asked, even while the pass is still winding down.
bool WatchController::stoppable() const { return running_ && stop_ && !stop_->load(); }

void WatchController::setBatchRunGoing(std::function<bool()> batchRunGoing) {
    batchRunGoing_ = std::move(batchRunGoing);
}

void WatchController::startPass(bool timed) {
    // A second call while a pass runs is ignored, whether timed or manual.
    if (running_) return;
    running_ = true;
    summary_ = PassSummary{};
    summary_.timed = timed;
    // Decided once here, so a change to 变化时通知 during the pass does not affect it.
    summary_.tells = options_.everyPassTells || schedule_->notifies(timed);
    unstoredRows_ = 0;
    unstoredReasons_.clear();
    // The pass judges its parcels at its start.
    refreshClock();
    emit passRunningChanged(true);
    status_.setWork(WorkState::Started);
    // A new flag for each pass, so a stop asked of an earlier pass does not carry over.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    auto listener = std::make_shared<HandedOffRunListener>(
        handOff_,
        HandedOffRunListener::Handlers{[this](std::size_t row) { status_.reached(row); },
                                       [this](const RowReport& report) { showRow(report); },
                                       [this](const RunEnd& end) { finishPass(end); }});
    // waybills is the model's list at the start, used only if the reread under the lock fails or
    // is skipped; the pass's own stop flag goes in the run settings.
    passWorker_ = workers_.start(
        [this, &state = state_, &store = store_, waybills = model_.waybills(), handOff = handOff_,
         settings = RowRunSettings{options_.hosts, options_.rowPause, stop_},
         listener](std::stop_token stop) {
            runStoppable(settings, stop, [&](const RowRunSettings& own) {
                bool waited = false;
                const PassLock passes =
                    awaitPassLock(store, own, [&](const std::filesystem::path& lockFile) {
                        waited = true;
                        handOff->post([this, text = passLockWaitText(lockFile)] {
                            status_.setWork(WorkState::AwaitingPassLock, text);
                        });
                    });
                // A pass that does not run its rows still ends through the listener, so finishPass
                // sees summary_.refused and shows the refusal instead of the run's end.
                if (passes.refused()) {
                    handOff->post([this, refusal = passLockRefusedMessage(passes.file())] {
                        summary_.refused = refusal;
                    });
                    runTrackingPass(state, store, {}, own, *listener);
                    return;
                }
                // Puts the board back from AwaitingPassLock to Started.
                if (waited) handOff->post([this] { status_.setWork(WorkState::Started); });
                // Another program's pass may have stored news meanwhile: the list
                // is read again under the lock, so news is judged against what is
                // stored now and told once.
                std::vector<std::string> numbers = waybills;
                // Skipped once stop was asked; numbers then stay the ones from the start.
                if (!own.stopRequest->load()) {
                    if (std::optional<std::vector<StoredWatch>> parcels =
                            store.readWatchListApart()) {
                        numbers = waybillsOf(*parcels);
                        // The model is only changed on this thread, so the fresh rows are posted
                        // to it.
                        handOff->post([this, rows = watchListRows(*parcels)]() mutable {
                            model_.setRows(std::move(rows));
                        });
                    }
                }
                runTrackingPass(state, store, numbers, own, *listener);
            });
        });
}

void WatchController::stopPass() {
    // Only sets the flag; the worker notices it and ends in its own time.
    if (running_ && stop_) stop_->store(true);
}

void WatchController::stopPassNow() {
    if (!running_) return;
    stopPass();
    workers_.requestStop(passWorker_);
}

void WatchController::batchRunEnded() { schedule_->runEnded(); }

void WatchController::showRow(const RowReport& report) {
    // Each distinct reason is listed once; the total goes out once, when the pass ends.
    if (report.storeFailure.failed()) {
        ++unstoredRows_;
        const QString reason = fromGbk(writeFailureText(report.storeFailure));
        if (!unstoredReasons_.contains(reason)) unstoredReasons_ << reason;
    }
    // Looked up when the report arrives, since a reload during the pass may have moved the row; it
    // is -1 when the number is no longer listed.
    const int row = model_.rowOf(report.waybill);
    if (report.failure.failed())
        summary_.failed.push_back({fromGbk(report.waybill), failureReason(report.failure)});
    if (model_.showReport(report) >= 0) {
        const WatchListRow& moved = model_.rowAt(row);
        summary_.moved.push_back({fromGbk(moved.waybill), fromGbk(moved.company),
                                  QString::fromStdString(moved.name), fromGbk(moved.latestStep)});
    }
    // Only a telling pass adds notices, and only for a row that was fetched, stored and is still
    // on the list.
    if (summary_.tells && report.ok && !report.storeFailure.failed() && row >= 0)
        noticeAttention(row);
    status_.counted(report.row, report.counts);
    emit rowDone(row, report);
}

// A parcel is told of once per step it stands at: a later pass that finds
// it at the same step says nothing, one that finds it moved and again in
// need says it anew.
void WatchController::noticeAttention(int row) {
    // For example, a parcel told at step A is skipped by later passes while it stays at A. Once it
    // moves to B and needs attention again, it is told again and B is stored.
    const Attention attention = model_.attentionOf(row);
    if (attention.kind == AttentionKind::None) return;
    const WatchListRow& parcel = model_.rowAt(row);
    const auto told = noticedSteps_.find(parcel.waybill);
    if (told != noticedSteps_.end() && told->second == parcel.latestStep) return;
    noticedSteps_[parcel.waybill] = parcel.latestStep;
    // Kept so a restart does not tell it again; a store that cannot keep it
    // tells it again only after a restart.
    WriteFailure failure;
    store_.setNoticedStep(parcel.waybill, parcel.latestStep, failure);
    const QString step = fromGbk(parcel.latestStep);
    summary_.attention.push_back({{fromGbk(parcel.waybill), fromGbk(parcel.company),
                                   QString::fromStdString(parcel.name), step},
                                  attentionNoticeText(attention, step)});
}

// A refused pass shows the refusal on the board; any other pass shows the run's end.
void WatchController::finishPass(const RunEnd& end) {
    if (summary_.refused)
        status_.setWork(WorkState::PassRefused, fromGbk(summary_.refused->text));
    else
        status_.ended(end);
    // running_ is cleared and summary_ reset before the signals, so a handler may start the next
    // pass at once.
    running_ = false;
    const PassSummary summary = std::move(summary_);
    summary_ = PassSummary{};
    emit passRunningChanged(false);
    emit passFinished(summary);
    // The schedule is told after passFinished, as the header promises.
    schedule_->passEnded(summary.timed);
    if (unstoredRows_ == 0) return;
    // The count and reasons are reset as they are sent, so the next pass starts from zero.
    const int rows = std::exchange(unstoredRows_, 0);
    emit historiesUnstored(rows, std::exchange(unstoredReasons_, {}));
}

// The store keys numbers in GBK, hence the conversion here and in the methods that follow.
bool WatchController::isWatched(const QString& waybill) { return store_.isWatched(toGbk(waybill)); }

WatchChangeOutcome WatchController::unwatch(const QString& waybill) {
    return store_.removeWatch(toGbk(waybill));
}

NameSaving WatchController::setName(const QString& waybill, const QString& name,
                                    std::string& reason) {
    WriteFailure failure;
    // The name is first passed through parcelName; reason gets the text of any failure to write.
    const NameSaving saving =
        store_.setParcelName(toGbk(waybill), parcelName(name).toStdString(), failure);
    reason = writeFailureText(failure);
    return saving;
}

std::string WatchController::storedHistory(const QString& waybill) {
    return store_.readStoredHistory(toGbk(waybill));
}

std::optional<ParcelDetail> WatchController::detail(int row) {
    const WatchListRow& parcel = model_.rowAt(row);
    std::optional<ParcelDetail> shown =
        parcelDetail(store_.readStoredHistory(parcel.waybill), fromGbk(parcel.waybill),
                     fromGbk(parcel.company), QString::fromStdString(parcel.name));
    // The arrival text is added only when stored steps exist to show.
    if (shown) shown->summary += arrivalSummarySuffix(model_.arrivalOf(row));
    return shown;
}

PickupInfo WatchController::pickupOf(int row) {
    // Read from the stored history of the row's own waybill, not of a typed number.
    return readHistoryPickupInfo(store_.readStoredHistory(model_.rowAt(row).waybill));
}

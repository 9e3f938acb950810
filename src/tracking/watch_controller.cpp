#include "tracking/watch_controller.h"

#include "tracking/gbk_qstring.h"
#include "tracking/run_listener.h"
#include "tracking/stoppable_run.h"
#include "tracking/thread_hand_off.h"

WatchController::WatchController(QueryState& state, WatchStore& store, WatchOptions options,
                                 QObject* parent)
    : QObject(parent),
      state_(state),
      store_(store),
      options_(std::move(options)),
      handOff_(std::make_shared<ThreadHandOff>(this)) {
    schedule_ =
        new PassSchedule(std::make_unique<TrackingSettings>(options_.settingsFile),
                         {[this] { return running_ || (batchRunGoing_ && batchRunGoing_()); },
                          [this] { startPass(true); }, options_.clock},
                         this);
}

WatchController::~WatchController() {
    handOff_->close();
    workers_.stopAll();
}

StoreOpening WatchController::openStore(const std::filesystem::path& runDirectory) {
    return store_.open(runDirectory);
}

std::optional<std::string> WatchController::reload() {
    std::string failure;
    std::optional<std::vector<WatchListRow>> rows = store_.readWatchList(&failure);
    if (!rows) return failure;
    model_.setRows(std::move(*rows));
    return std::nullopt;
}

bool WatchController::stoppable() const { return running_ && stop_ && !stop_->load(); }

void WatchController::setBatchRunGoing(std::function<bool()> batchRunGoing) {
    batchRunGoing_ = std::move(batchRunGoing);
}

void WatchController::startPass(bool timed) {
    if (running_) return;
    running_ = true;
    summary_ = PassSummary{};
    summary_.timed = timed;
    unstoredRows_ = 0;
    unstoredReasons_.clear();
    emit passRunningChanged(true);
    emit panesChanged(workPanes(WorkState::Started));
    stop_ = std::make_shared<std::atomic<bool>>(false);
    auto listener = std::make_shared<HandedOffRunListener>(
        handOff_, HandedOffRunListener::Handlers{
                      [this](std::size_t row) { emit panesChanged(positionPanes(row)); },
                      [this](const RowReport& report) { showRow(report); },
                      [this](const StatusPaneValues& panes) { finishPass(panes); }});
    workers_.start([&state = state_, &store = store_, waybills = model_.waybills(),
                    settings = RowRunSettings{options_.hosts, options_.rowPause, stop_},
                    listener](std::stop_token stop) {
        runStoppable(settings, stop, [&](const RowRunSettings& own) {
            runTrackingPass(state, store, waybills, own, *listener);
        });
    });
}

void WatchController::stopPass() {
    if (running_ && stop_) stop_->store(true);
}

void WatchController::batchRunEnded() { schedule_->runEnded(); }

void WatchController::showRow(const RowReport& report) {
    if (!report.storeFailure.empty()) {
        ++unstoredRows_;
        const QString reason = fromGbk(report.storeFailure);
        if (!unstoredReasons_.contains(reason)) unstoredReasons_ << reason;
    }
    const int row = model_.rowOf(report.waybill);
    if (model_.showReport(report) >= 0) {
        const WatchListRow& moved = model_.rowAt(row);
        summary_.moved.push_back({fromGbk(moved.waybill), fromGbk(moved.company),
                                  QString::fromStdString(moved.name), fromGbk(moved.latestStep)});
    }
    emit panesChanged(report.panes);
    emit rowDone(row, report);
}

void WatchController::finishPass(const StatusPaneValues& panes) {
    emit panesChanged(panes);
    running_ = false;
    const PassSummary summary = std::move(summary_);
    summary_ = PassSummary{};
    emit passRunningChanged(false);
    emit passFinished(summary);
    schedule_->passEnded(summary.timed);
    if (unstoredRows_ == 0) return;
    const int rows = std::exchange(unstoredRows_, 0);
    emit historiesUnstored(rows, std::exchange(unstoredReasons_, {}));
}

WatchChangeOutcome WatchController::unwatch(const std::string& waybill) {
    return store_.removeWatch(waybill);
}

NameSaving WatchController::setName(const std::string& waybill, const QString& name,
                                    std::string& reason) {
    return store_.setParcelName(waybill, name.toStdString(), reason);
}

std::string WatchController::storedHistory(const std::string& waybill) {
    return store_.readStoredHistory(waybill);
}

/*
 * Drives the batch list on the window thread. Imports append rows to the model. start() takes a
 * snapshot of the rows and hands it to a worker, whose reports come back through the hand-off into
 * showRow and finishRun. clear() empties everything, but only when clearable() allows it, which
 * running_ and passGoing_ decide together; each change of clearable() is signalled. records_
 * follows the model's rows by position: it is blank for rows a run is about to query and filled
 * from successful reports.
 */
#include "tracking/batch_controller.h"

#include <algorithm>

#include "batch/batch_records.h"
#include "tracking/arrival_text.h"
#include "tracking/gbk_qstring.h"
#include "tracking/run_listener.h"
#include "tracking/stoppable_run.h"
#include "tracking/thread_hand_off.h"

namespace {

const QString kListKey = QStringLiteral("batch");

}  // namespace

BatchController::BatchController(QueryState& state, WorkStatusBoard& status, BatchOptions options,
                                 QObject* parent)
    : QObject(parent),
      state_(state),
      status_(status),
      options_(std::move(options)),
      settings_(options_.settingsFile),
      clock_(options_.clock),
      stallDays_(settings_.stallDays()),
      handOff_(std::make_shared<ThreadHandOff>(this)),
      imports_(options_.readFile, options_.importStall, [this] {
          // This is the room left for imports: the list's limit less its rows, clamped at 0. A
          // list holding kMostListRows - 5 rows lets 5 more in.
          return kMostListRows -
                 std::min(static_cast<std::size_t>(model_.rowCount()), kMostListRows);
      }) {
    shown_.setSourceModel(&model_);
    // A stored filter number that names no filter falls back to showing all rows.
    shown_.setFilter(filterOfNumber(settings_.listFilter(kListKey)).value_or(ParcelFilter::All));
    connect(&clock_, &ListClock::ticked, this, &BatchController::judgeRows);
    // Rows are judged once here so the model has a moment before the first tick.
    judgeRows();
    connect(&imports_, &ImportQueue::rowsRead, this, &BatchController::appendRows);
    connect(&imports_, &ImportQueue::filesUnread, this, &BatchController::filesUnread);
    connect(&imports_, &ImportQueue::settled, this, &BatchController::importsSettled);
}

BatchController::~BatchController() {
    // The hand-off is closed first so that whatever the stopping workers still report is dropped.
    // No handler then runs on a controller being torn down.
    handOff_->close();
    workers_.stopAll();
}

void BatchController::setFilter(ParcelFilter filter) {
    shown_.setFilter(filter);
    settings_.setListFilter(kListKey, static_cast<int>(filter));
}

void BatchController::setStallDays(int days) {
    if (days == stallDays_) return;
    stallDays_ = days;
    judgeRows();
}

void BatchController::judgeRows() {
    model_.setAttentionMoment({clock_.now(), stallThreshold(stallDays_)});
}

bool BatchController::stoppable() const { return running_ && stop_ && !stop_->load(); }

void BatchController::importText(const QString& boxText) { imports_.importText(boxText); }

void BatchController::importPastedText(const QString& pasted) { imports_.importPastedText(pasted); }

void BatchController::importFiles(const QStringList& paths) { imports_.importFiles(paths); }

void BatchController::awaitImport() { status_.setWork(WorkState::AwaitingImport); }

// The rows are appended at once; no rows change nothing at all.
void BatchController::appendRows(std::vector<std::string> rows) {
    if (rows.empty()) return;
    model_.appendRows(std::move(rows));
    const int total = model_.rowCount();
    emit rowsAppended(total - 1);
    status_.imported(static_cast<std::size_t>(total));
}

// The state's records and currentResult's steps are emptied on a worker
// that waits for the query lock; the copies here at once.
bool BatchController::clear() {
    if (!clearable()) return false;
    // The worker gets the state by reference and the count of run starts seen now. The local
    // records, the board, the imports and the rows are emptied without waiting for it.
    workers_.start([&state = state_, runsSeen = state_.batchRunStarts.load()](std::stop_token) {
        releaseBatchRecords(state, runsSeen);
    });
    records_.clear();
    status_.cleared();
    imports_.clear();
    model_.clearRows();
    return true;
}

void BatchController::start() {
    if (running_) return;
    running_ = true;
    emit runningChanged(true);
    emit clearableChanged(false);
    status_.setWork(WorkState::Started);
    // The run's rows are judged at its start.
    clock_.refresh();
    std::vector<BatchRunRow> rows = model_.runRows();
    // Rows the run passes over keep the record of the run that filled them.
    records_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].company.empty()) records_[i] = BatchRow{};
    // Each run gets a fresh flag, so stopping a finished run cannot reach the next one.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    auto listener = std::make_shared<HandedOffRunListener>(
        handOff_,
        HandedOffRunListener::Handlers{[this](std::size_t row) { status_.reached(row); },
                                       [this](const RowReport& report) { showRow(report); },
                                       [this](const RunEnd& end) { finishRun(end); }});
    // The worker's id is kept for stopNow, which requests its stop token to abort the transfer in
    // flight.
    runWorker_ =
        workers_.start([&state = state_, rows = std::move(rows),
                        settings = RowRunSettings{options_.hosts, options_.rowPause, stop_},
                        listener](std::stop_token stop) {
            runStoppable(settings, stop,
                         [&](const RowRunSettings& own) { runBatch(state, rows, own, *listener); });
        });
}

void BatchController::stop() {
    if (running_ && stop_) stop_->store(true);
}

void BatchController::stopNow() {
    if (!running_) return;
    stop();
    workers_.requestStop(runWorker_);
}

void BatchController::showRow(const RowReport& report) {
    model_.showReport(report);
    // report.row counts from 1. Only a successful query replaces the row's record, so a failure
    // keeps the record an earlier run left.
    if (report.ok && report.row <= records_.size()) records_[report.row - 1] = report.record;
    status_.counted(report.row, report.counts);
    emit rowDone(report);
}

void BatchController::finishRun(const RunEnd& end) {
    status_.ended(end);
    running_ = false;
    emit runningChanged(false);
    // While a tracking pass is still going the list stays unclearable, so nothing is signalled.
    if (clearable()) emit clearableChanged(true);
}

void BatchController::setPassGoing(bool going) {
    const bool before = clearable();
    passGoing_ = going;
    // This is signalled only when clearable() flips; a pass starting during a run changes nothing.
    if (clearable() != before) emit clearableChanged(clearable());
}

// A row without a record shows nothing rather than another parcel's steps.
std::optional<ParcelDetail> BatchController::detail(int row) const {
    // HasRecord means the 所属公司 cell is filled. The size check guards a row that the records do not
    // yet cover.
    if (!model_.index(row, 0).data(static_cast<int>(ListRole::HasRecord)).toBool() ||
        row >= static_cast<int>(records_.size()))
        return std::nullopt;
    const BatchRow& record = records_[static_cast<std::size_t>(row)];
    std::optional<ParcelDetail> shown = parcelDetail(
        record.historyText, fromGbk(record.waybillNumber), fromGbk(record.companyName));
    if (shown) shown->summary += arrivalSummarySuffix(model_.arrivalOf(row));
    return shown;
}

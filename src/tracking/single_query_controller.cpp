/*
 * Runs one waybill query at a time on a worker and keeps what it left. run cleans the number and
 * starts the worker, and finish takes the outcome back and emits finished or failed. The watch
 * toggle relies on the watched_ flag last set by lookUpWatched or by the toggle itself.
 */
#include "tracking/single_query_controller.h"

#include "core/site_cookie.h"
#include "tracking/gbk_qstring.h"
#include "tracking/parcel_input.h"
#include "tracking/thread_hand_off.h"

namespace {

// Copies the fields as they read in the given QDateTime's own time spec, with no conversion.
DateTime calendarTime(const QDateTime& at) {
    const QDate date = at.date();
    const QTime time = at.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

}  // namespace

SingleQueryController::SingleQueryController(QueryState& state, WatchStore& store,
                                             ServiceHosts hosts, std::function<QDateTime()> clock,
                                             QObject* parent)
    : QObject(parent),
      state_(state),
      store_(store),
      hosts_(std::move(hosts)),
      clock_(std::move(clock)),
      handOff_(std::make_shared<ThreadHandOff>(this)) {}

// Closing first drops any report a worker posts from now on; only then are the workers stopped and
// joined.
SingleQueryController::~SingleQueryController() {
    handOff_->close();
    workers_.stopAll();
}

void SingleQueryController::setChannel(ChannelId channel) {
    state_.setChannel(channel);
    emit channelChanged(channel);
}

void SingleQueryController::fetchStartPage() {
    workers_.start(
        [&state = state_, hosts = hosts_](std::stop_token) { fetchCsrfToken(state, hosts); },
        [this] {
            startPageFetched_ = true;
            emit startPageDone();
        });
}

SingleQueryController::Start SingleQueryController::run(const QString& typedNumber) {
    if (running_) return Start::Busy;
    const QString number = cleanWaybill(typedNumber);
    if (number.isEmpty()) return Start::NoNumber;
    running_ = true;
    emit started();
    // Shared by the worker, which fills it, and the finishing callable, which reads it, so it
    // lives as long as whichever ends last.
    auto outcome = std::make_shared<SingleQueryOutcome>();
    // The channel and the GBK waybill are captured now, so a setChannel during the query does not
    // change what it asks.
    workers_.start(
        [&state = state_, outcome, channel = state_.channel(), waybill = toGbk(number),
         hosts = hosts_](std::stop_token) {
            *outcome = runQueryLocked(state, channel, waybill, hosts);
        },
        [this, outcome, number] { finish(*outcome, number); });
    return Start::Started;
}

// The summary names the number as it was asked when the query started.
void SingleQueryController::finish(const SingleQueryOutcome& outcome, const QString& number) {
    running_ = false;
    lastNumber_ = number;
    lastOutcome_ = outcome;
    // Only status 1 counts as success, and only then is the history text replaced. A failed query
    // leaves the text a later toggle would store unchanged.
    if (outcome.status == 1) {
        historyText_ = outcome.historyText;
        emit finished(outcome, number);
    } else {
        emit failed(outcome.message);
    }
}

void SingleQueryController::lookUpWatched(const QString& typedNumber) {
    setWatched(store_.isWatched(toGbk(cleanWaybill(typedNumber))));
}

void SingleQueryController::setWatched(bool watched) {
    watched_ = watched;
    emit watchedChanged(watched);
}

WatchToggle SingleQueryController::toggleWatch(const QString& typedNumber) {
    const QString number = cleanWaybill(typedNumber);
    if (number.isEmpty()) return {};
    // Whether to add or remove comes from watched_, not from a fresh look in the store.
    const bool adding = !watched_;
    WatchToggle toggle{adding ? WatchToggle::Action::Add : WatchToggle::Action::Remove, {}};
    // Nothing can change, so the watched value keeps describing the number.
    if (WriteFailure refusal = store_.writeRefusal(); refusal.failed()) {
        toggle.change = {WatchChange::Refused, std::move(refusal)};
        return toggle;
    }
    const std::string waybill = toGbk(number);
    setWatched(adding);
    // The company comes from lastOutcome_, which a failed query also overwrites.
    toggle.change =
        adding ? store_.addWatch(lastOutcome_.result.companyName, waybill, historyText_,
                                 calendarTime(clock_ ? clock_() : QDateTime::currentDateTime()))
               : store_.removeWatch(waybill);
    return toggle;
}

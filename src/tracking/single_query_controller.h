// The single query behind 查快递 without its widgets: the channel it asks,
// the query running on a worker, the outcome it left, and whether the
// number asked about is on the watch list (a value, not a colour).
//
// Threads: every method and signal is on the thread that made it; the
// query runs on a worker of its own that takes the query lock, and its
// outcome comes back here.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/query_runs.h"
#include "core/query_state.h"
#include "store/watch_store.h"
#include "tracking/worker_host.h"

class ThreadHandOff;

// What a click on the watch indicator did.
struct WatchToggle {
    enum class Action {
        NoNumber,  // nothing was typed; nothing changed
        Add,
        Remove,
    };
    Action action = Action::NoNumber;
    WatchChangeOutcome change;  // of the add or remove
};

class SingleQueryController : public QObject {
    Q_OBJECT
  public:
    // `clock` gives the time a watched number is added at; empty: the
    // system's.
    SingleQueryController(QueryState& state, WatchStore& store, ServiceHosts hosts,
                          std::function<QDateTime()> clock = {}, QObject* parent = nullptr);
    ~SingleQueryController() override;

    // The one choice of channel, kept in the query state, which batch rows
    // and tracking passes read too.
    ChannelId channel() const { return state_.channel(); }
    void setChannel(ChannelId channel);

    // From run() until its outcome reached this thread.
    bool running() const { return running_; }
    // The number the last finished query asked about, cleaned as every
    // number that comes in is (tracking/parcel_input.h).
    const QString& lastNumber() const { return lastNumber_; }
    // The outcome of the last finished query, also a failed one.
    const SingleQueryOutcome& lastOutcome() const { return lastOutcome_; }
    // The history text of the last query that succeeded: what the watch
    // toggle stores.
    const std::string& historyText() const { return historyText_; }

    // Fetches the tracking site's start page for its cookies and token, as
    // the program does once at start; a channel-1 query asked for meanwhile
    // waits for it on its worker.
    void fetchStartPage();
    // Once the start page's fetch came back.
    bool startPageFetched() const { return startPageFetched_; }

    enum class Start { Started, Busy, NoNumber };
    // Queries `typedNumber`, cleaned, on the chosen channel; NoNumber when
    // nothing is left of it.
    Start run(const QString& typedNumber);

    // Whether the number last looked up is on the watch list.
    bool watched() const { return watched_; }
    // Looks `typedNumber`, cleaned, up on the watch list.
    void lookUpWatched(const QString& typedNumber);
    // Adds `typedNumber`, cleaned, to the watch list with the company and history the
    // last query left, or removes it when it is watched. The watched value
    // switches whatever the statement's outcome; a store that cannot be
    // written refuses before anything switches.
    WatchToggle toggleWatch(const QString& typedNumber);

  signals:
    void channelChanged(ChannelId channel);
    void startPageDone();
    void started();
    // The query of `number` came back with steps.
    void finished(const SingleQueryOutcome& outcome, const QString& number);
    // The query came back without steps; `message` is the service's (GBK).
    void failed(const std::string& message);
    void watchedChanged(bool watched);

  private:
    void finish(const SingleQueryOutcome& outcome, const QString& number);
    void setWatched(bool watched);

    QueryState& state_;
    WatchStore& store_;
    ServiceHosts hosts_;
    std::function<QDateTime()> clock_;
    bool running_ = false;
    bool startPageFetched_ = false;
    bool watched_ = false;
    QString lastNumber_;
    SingleQueryOutcome lastOutcome_;
    std::string historyText_;
    std::shared_ptr<ThreadHandOff> handOff_;
    // Stopped and joined by the destructor, before the members go.
    WorkerHost workers_;
};

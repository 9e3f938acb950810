/*
 * Runs each piece of work on a jthread of its own, filed in an id-keyed map together with its
 * `done`. When the work returns, the thread posts finish(id) through its own shared copy of the
 * hand-off. finish then runs on the host's thread, joins the thread, removes the entry and calls
 * `done`. stopAll and the destructor instead request stop and drop the entries, so no `done` runs.
 */
#include "tracking/worker_host.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "http/transfer_stop.h"
#include "tracking/thread_hand_off.h"

WorkerHost::WorkerHost(QObject* parent)
    : QObject(parent), handOff_(std::make_shared<ThreadHandOff>(this)) {}

// The hand-off is closed and the threads joined before QObject's destructor
// drops the events they queued for this object.
WorkerHost::~WorkerHost() {
    handOff_->close();
    stopAll();
}

std::uint64_t WorkerHost::start(std::function<void(std::stop_token)> work,
                                std::function<void()> done) {
    const std::uint64_t id = nextId_++;
    Worker& worker = workers_[id];
    worker.done = std::move(done);
    worker.thread =
        std::jthread([this, id, work = std::move(work), handOff = handOff_](std::stop_token stop) {
            {
                TransferStopScope transfers(stop);
                work(stop);
            }
            handOff->post([this, id] { finish(id); });
        });
    return id;
}

void WorkerHost::requestStop(std::uint64_t id) {
    if (const auto found = workers_.find(id); found != workers_.end())
        found->second.thread.request_stop();
}

void WorkerHost::stopAll() {
    for (auto& [id, worker] : workers_) worker.thread.request_stop();
    // Destroying each jthread joins it, and the unrun `done` callbacks are destroyed with their
    // entries.
    workers_.clear();
}

void WorkerHost::finish(std::uint64_t id) {
    const auto found = workers_.find(id);
    if (found == workers_.end()) return;
    found->second.thread.join();
    // `done` is moved out and the entry erased before it runs, so `done` may call start or
    // requestStop on this host.
    std::function<void()> done = std::move(found->second.done);
    workers_.erase(found);
    if (done) done();
}

void waitUnlessStopped(std::stop_token stop, std::chrono::milliseconds pause) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is always false, so the wait returns only after `pause` or when a stop is
    // requested; nothing notifies the local condition variable.
    wake.wait_for(lock, stop, pause, [] { return false; });
}

// Owns the window's worker threads. Each worker runs on a thread of its
// own; when it ends, the host joins the thread and then runs the worker's
// `done` on the host's own thread. Destroying the host asks every worker
// still running to stop, through its stop token, and joins it; the `done`
// of a worker that had not finished then never runs. Within a worker every
// transfer ends soon after the stop is asked (http/transfer_stop.h).
// A worker's end reaches the host through a ThreadHandOff, so that
// ThreadSanitizer sees it ordered before the host joins the thread.
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <thread>

class ThreadHandOff;

class WorkerHost : public QObject {
    Q_OBJECT
  public:
    explicit WorkerHost(QObject* parent = nullptr);
    ~WorkerHost() override;

    // Starts `work` on a new thread. `done` stays on the host's thread and
    // runs there after the thread is joined, so it sees all `work` wrote.
    // Returns the worker's id.
    std::uint64_t start(std::function<void(std::stop_token)> work, std::function<void()> done = {});

    // Asks worker `id` to stop, as stopAll does, without waiting for it; it
    // ends as it would have, and its `done` runs. Nothing when it ended.
    void requestStop(std::uint64_t id);

    // Asks every running worker to stop and joins it; no `done` runs.
    void stopAll();

    // The workers started whose `done` has not run yet.
    std::size_t running() const { return workers_.size(); }

  private:
    struct Worker {
        std::jthread thread;
        std::function<void()> done;
    };

    void finish(std::uint64_t id);

    std::shared_ptr<ThreadHandOff> handOff_;
    std::map<std::uint64_t, Worker> workers_;
    std::uint64_t nextId_ = 0;
};

// Waits `pause` on a worker, or less when the worker is asked to stop.
void waitUnlessStopped(std::stop_token stop, std::chrono::milliseconds pause);

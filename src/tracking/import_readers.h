// The threads that read imports: at most a few at once, so that many large
// files dropped together never all sit in memory at the same time. Each
// read's `done` runs on the owner's thread after the read. Closing asks
// every read to stop and waits a moment; a read the kernel still holds (a
// hung network file) is left behind rather than holding up the program's
// end.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "batch/import_file.h"

class ThreadHandOff;

class ImportReaders {
  public:
    static constexpr std::size_t kAtOnce = 2;
    // How long closing waits for the reads it asked to stop.
    static constexpr std::chrono::milliseconds kCloseWait{1500};

    explicit ImportReaders(QObject* owner);
    ~ImportReaders();
    ImportReaders(const ImportReaders&) = delete;
    ImportReaders& operator=(const ImportReaders&) = delete;

    // Runs `read` on a thread of its own once fewer than kAtOnce run, then
    // `done` on the owner's thread. `progress` is the read's, asked to stop
    // when the readers close or drop it.
    void start(std::shared_ptr<ImportProgress> progress, std::function<void()> read,
               std::function<void()> done);
    // Asks every read to stop and forgets those not started; their `done`
    // never runs.
    void dropAll();

  private:
    struct Job {
        std::shared_ptr<ImportProgress> progress;
        std::function<void()> read;
        std::function<void()> done;
    };
    struct Reader {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
        std::shared_ptr<ImportProgress> progress;
        std::function<void()> done;
    };

    void startWaiting();
    void finish(std::uint64_t id);

    std::shared_ptr<ThreadHandOff> handOff_;
    std::deque<Job> waiting_;
    std::map<std::uint64_t, Reader> running_;
    std::uint64_t nextId_ = 0;
};

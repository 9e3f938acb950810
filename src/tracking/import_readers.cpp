#include "tracking/import_readers.h"

#include "tracking/thread_hand_off.h"

namespace {

constexpr std::chrono::milliseconds kClosePoll{10};

}  // namespace

ImportReaders::ImportReaders(QObject* owner) : handOff_(std::make_shared<ThreadHandOff>(owner)) {}

// Reads that end within the wait are joined; one the kernel holds cannot be
// interrupted, and the program must still end, so its thread is let go. It
// owns everything it touches (its job and its progress), and its hand-off
// is closed, so it reaches nothing of ours when it returns.
ImportReaders::~ImportReaders() {
    handOff_->close();
    waiting_.clear();
    for (auto& [id, reader] : running_) reader.progress->requestStop();
    const auto giveUp = std::chrono::steady_clock::now() + kCloseWait;
    for (auto& [id, reader] : running_) {
        while (!reader.ended->load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(kClosePoll);
        if (reader.ended->load())
            reader.thread.join();
        else
            reader.thread.detach();
    }
}

void ImportReaders::start(std::shared_ptr<ImportProgress> progress, std::function<void()> read,
                          std::function<void()> done) {
    waiting_.push_back({std::move(progress), std::move(read), std::move(done)});
    startWaiting();
}

void ImportReaders::dropAll() {
    waiting_.clear();
    for (auto& [id, reader] : running_) {
        reader.progress->requestStop();
        reader.done = nullptr;
    }
}

void ImportReaders::startWaiting() {
    while (running_.size() < kAtOnce && !waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        const std::uint64_t id = nextId_++;
        auto ended = std::make_shared<std::atomic<bool>>(false);
        Reader& reader = running_[id];
        reader.ended = ended;
        reader.progress = job.progress;
        reader.done = std::move(job.done);
        reader.thread =
            std::thread([this, id, ended, read = std::move(job.read), handOff = handOff_] {
                read();
                handOff->post([this, id] { finish(id); });
                ended->store(true);
            });
    }
}

void ImportReaders::finish(std::uint64_t id) {
    const auto found = running_.find(id);
    if (found == running_.end()) return;
    found->second.thread.join();
    std::function<void()> done = std::move(found->second.done);
    running_.erase(found);
    startWaiting();
    if (done) done();
}

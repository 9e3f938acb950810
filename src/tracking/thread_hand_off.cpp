#include "tracking/thread_hand_off.h"

#include <QMetaObject>
#include <mutex>

namespace {

// One lock for every hand-off of the process, so that the queued work can
// take it without first reading anything the worker wrote.
std::mutex& handOverLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

void ThreadHandOff::post(std::function<void()> work) {
    std::lock_guard lock(handOverLock());
    if (!receiver_) return;
    QMetaObject::invokeMethod(
        receiver_,
        [work = std::move(work)] {
            // Waits until the post that queued this has let go of the lock.
            { std::lock_guard handedOver(handOverLock()); }
            work();
        },
        Qt::QueuedConnection);
}

void ThreadHandOff::close() {
    std::lock_guard lock(handOverLock());
    receiver_ = nullptr;
}

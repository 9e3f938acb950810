/*
 * Both calls hold the mutex, so a post either queues before close clears the receiver or drops its
 * work.
 */
#include "ui/ui_hand_off.h"

#include <QMetaObject>

void UiHandOff::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (!receiver_) return;
    QMetaObject::invokeMethod(receiver_, std::move(work), Qt::QueuedConnection);
}

void UiHandOff::close() {
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

// Hands work from a worker thread to the thread of a receiver (a
// controller). The receiver owns one and closes it when it goes away; a
// worker keeps a shared copy, and what it posts after the close is dropped
// instead of reaching a destroyed receiver.
//
// Everything the worker wrote before posting happens before the work runs,
// through a lock of our own that post holds while it queues the work and
// that the queued work takes before it starts. Qt's event queue orders them
// as well, but with locks that ThreadSanitizer cannot see; ours it can.
#pragma once

#include <QObject>
#include <functional>

class ThreadHandOff {
  public:
    explicit ThreadHandOff(QObject* receiver) : receiver_(receiver) {}

    // Queues `work` to run on the receiver's thread; does nothing once closed.
    void post(std::function<void()> work);

    // Drops every later post. Call on the receiver's thread before it dies.
    void close();

  private:
    QObject* receiver_;  // guarded by the hand-over lock
};

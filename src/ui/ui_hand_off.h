// Hands work from a worker thread to the window thread. The window owns one
// and closes it when it goes away; a worker keeps a shared copy, and what it
// posts after the close is dropped instead of reaching a destroyed window.
#pragma once

#include <QObject>
#include <functional>
#include <mutex>

class UiHandOff {
  public:
    explicit UiHandOff(QObject* receiver) : receiver_(receiver) {}

    // Queues `work` to run on the receiver's thread; does nothing once closed.
    void post(std::function<void()> work);

    // Drops every later post. Call on the receiver's thread before it dies.
    void close();

  private:
    std::mutex mutex_;
    QObject* receiver_;
};

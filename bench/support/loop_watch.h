// Watches the calling thread's Qt event loop with a 1 ms timer: the longest
// gap between two of its ticks is the longest time the window could not
// answer, in wall time and in the thread's own CPU time. On a shared machine
// the wall gap also holds the time other processes had the CPU, while the
// CPU gap is the work that held the loop.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

class LoopWatch {
  public:
    LoopWatch();
    double longestMs() const { return static_cast<double>(longest_) / 1e6; }
    double longestCpuMs() const { return longestCpu_ / 1e6; }
    // Forgets what was measured so far.
    void restart();

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    double lastCpu_ = 0;
    double longestCpu_ = 0;
};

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
    // When the longest gap ended, in ms since the watch (re)started.
    double longestEndMs() const { return static_cast<double>(longestEnd_ - start_) / 1e6; }
    // Forgets what was measured so far.
    void restart();

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 longestEnd_ = 0;
    qint64 start_ = 0;
    double lastCpu_ = 0;
    double longestCpu_ = 0;
};

#include <QThread>

// A LoopWatch on a thread of its own that runs nothing else: what it sees is
// the machine's share of a window thread's hold-ups (other processes, the
// virtual machine's scheduling), to set beside what the window thread saw.
class IdleLoopWatch : public QThread {
  public:
    ~IdleLoopWatch() override;
    // Stops the thread; then longestMs() holds its longest gap.
    void finish();
    double longestMs() const { return longestMs_; }

  protected:
    void run() override;

  private:
    double longestMs_ = 0;
};

/*
 * Each LoopWatch runs a 1 ms precise timer on the thread that creates it. Every tick compares the
 * wall clock and the thread's CPU clock with the previous tick, and keeps the longest wall gap,
 * the moment it ended, and the longest CPU gap. IdleLoopWatch runs one watch inside its own idle
 * event loop.
 */
#include "loop_watch.h"

#include <time.h>

#include <algorithm>

namespace {

double threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

}  // namespace

LoopWatch::LoopWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.nsecsElapsed();
        const double cpu = threadCpuNs();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestEnd_ = now;
        }
        // The CPU gap is tracked on its own, so it may come from a different tick than the longest
        // wall gap.
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
    });
    timer_.setTimerType(Qt::PreciseTimer);
    clock_.start();
    restart();
    timer_.start(1);
}

void LoopWatch::restart() {
    last_ = start_ = longestEnd_ = clock_.nsecsElapsed();
    lastCpu_ = threadCpuNs();
    longest_ = 0;
    longestCpu_ = 0;
}

IdleLoopWatch::~IdleLoopWatch() { finish(); }

// quit() is lost when it comes before exec() starts, so the loop asks.
void IdleLoopWatch::run() {
    LoopWatch watch;
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [this] {
        if (isInterruptionRequested()) quit();
    });
    stopCheck.start(10);
    exec();
    // This is written before run() returns, so after finish()'s wait() the caller sees it.
    longestMs_ = watch.longestMs();
}

void IdleLoopWatch::finish() {
    requestInterruption();
    wait();
}

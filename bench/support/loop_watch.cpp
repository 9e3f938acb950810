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
        longest_ = std::max(longest_, now - last_);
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
    last_ = clock_.nsecsElapsed();
    lastCpu_ = threadCpuNs();
    longest_ = 0;
    longestCpu_ = 0;
}

// A batch run or a tracking pass on a worker of a WorkerHost.
#pragma once

#include <functional>
#include <stop_token>

#include "batch/row_run.h"
#include "tracking/worker_host.h"

// Runs `run` with `settings` whose stop request is also set, and whose
// pauses between rows end, once the worker host asks the worker to stop.
inline void runStoppable(RowRunSettings settings, std::stop_token stop,
                         const std::function<void(const RowRunSettings&)>& run) {
    std::stop_callback stopRun(stop, [flag = settings.stopRequest] { flag->store(true); });
    settings.sleep = [stop](std::chrono::milliseconds pause) { waitUnlessStopped(stop, pause); };
    run(settings);
}

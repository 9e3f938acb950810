// Start-up of the program against a bare Qt window showing the same Chinese
// texts (bare_window.cpp), measured the same way for both on a private Xvfb:
//
// - time from the launch to the main window's first frame on screen: the
//   root window is black and the bench reads three rows of screen pixels
//   across the window's place every millisecond until one is not black;
// - peak resident memory: ru_maxrss of the process, ended one second after
//   its first frame, so work that follows the frame counts too;
// - for reference, the peak resident memory when the first frame was seen
//   and the processor time of all threads until then, which other work on
//   the machine disturbs less than the time on the clock.
//
// Launches alternate between the two programs, after one unmeasured launch
// of each; the medians of kRuns launches and their ratios are printed.
//
// Both programs run without a network: each starts in a network namespace of
// its own with no interfaces (when the kernel lets this process make one), so
// the program's start-page request fails at name resolution at once, as on a
// machine that is offline. Its request is unchanged; only the time a real
// service would take to answer, and the TLS session it would set up, are
// left out of the comparison, since the bare window sends nothing.
//
// usage: startup_bench [program]   (default: the program of this build)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "private_x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 9;
constexpr auto kSettle = 1s;       // how long a program runs after its first frame
constexpr auto kFrameLimit = 20s;  // a launch without a frame by then has failed
// Both windows are 1000x625, centred on the 1280x800 screen: these rows and
// columns lie inside either of them.
constexpr int kSampleRows[] = {200, 400, 600};
constexpr int kSampleLeft = 140, kSampleWidth = 1000;

struct Launch {
    double firstFrameMs;
    double frameRssMiB;  // peak resident memory when the first frame was seen
    double peakRssMiB;   // peak resident memory over the whole launch
    double cpuMs;        // processor time of all threads until the first frame
};

struct Peer {
    std::string program;
    std::vector<Launch> launches;
};

Peer bare{BARE_PROGRAM, {}};
Peer program{TRACKER_PROGRAM, {}};
bool withoutNetwork = false;

std::unique_ptr<PrivateXServer> server;
xcb_connection_t* connection = nullptr;
xcb_window_t root = 0;

// Returns true when any sampled pixel of the screen is not black.
bool screenShowsSomething() {
    xcb_get_image_cookie_t cookies[std::size(kSampleRows)];
    for (size_t i = 0; i < std::size(kSampleRows); ++i)
        cookies[i] = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, kSampleLeft,
                                   kSampleRows[i], kSampleWidth, 1, ~0u);
    bool something = false;
    for (xcb_get_image_cookie_t cookie : cookies) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(connection, cookie, nullptr);
        if (!image) continue;
        const uint8_t* pixels = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        for (int i = 0; i + 3 < length && !something; i += 4)
            something = pixels[i] | pixels[i + 1] | pixels[i + 2];
        std::free(image);
    }
    return something;
}

// Returns true when this process may give a child a network namespace of its own.
bool canLeaveTheNetwork() {
    const pid_t probe = fork();
    if (probe == 0) _exit(unshare(CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    waitpid(probe, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

pid_t start(const std::string& program) {
    const std::string display = server->display();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (withoutNetwork && unshare(CLONE_NEWNET) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Returns the peak resident memory of a running process in MiB; 0 when unknown.
double peakResidentMiB(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib / 1024.0;
}

// Returns the processor time all threads of a running process have used, in ms.
double processorMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::FILE* stat = std::fopen((task.path() / "schedstat").c_str(), "r");
        if (!stat) continue;
        unsigned long long onCpu = 0;
        if (std::fscanf(stat, "%llu", &onCpu) == 1) ns += onCpu;
        std::fclose(stat);
    }
    return ns / 1e6;
}

// Launches the program and returns its start-up; nothing when it ended or
// showed nothing in time. The screen is black again afterwards.
std::optional<Launch> launch(const std::string& program) {
    const Clock::time_point launched = Clock::now();
    const pid_t pid = start(program);
    std::optional<Clock::time_point> frame;
    double frameRss = 0, cpu = 0;
    while (!frame && Clock::now() - launched < kFrameLimit) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
        if (screenShowsSomething()) {
            frame = Clock::now();
            frameRss = peakResidentMiB(pid);
            cpu = processorMs(pid);
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    if (frame) std::this_thread::sleep_for(kSettle);
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const Clock::time_point cleared = Clock::now();
    while (screenShowsSomething() && Clock::now() - cleared < 5s) std::this_thread::sleep_for(1ms);
    if (!frame) return std::nullopt;
    return Launch{std::chrono::duration<double, std::milli>(*frame - launched).count(), frameRss,
                  usage.ru_maxrss / 1024.0, cpu};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianOf(const Peer& peer, double Launch::*measure) {
    std::vector<double> values;
    for (const Launch& l : peer.launches) values.push_back(l.*measure);
    return median(values);
}

void BM_StartUpAgainstBareWindow(benchmark::State& state) {
    if (!connection) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    for (Peer* peer : {&bare, &program}) {
        peer->launches.clear();
        if (!launch(peer->program)) {
            state.SkipWithError(("no window from " + peer->program).c_str());
            return;
        }
    }
    int run = 0;
    for (auto _ : state) {
        Peer* order[2] = {&bare, &program};
        if (run++ % 2) std::swap(order[0], order[1]);
        for (Peer* peer : order) {
            std::optional<Launch> result = launch(peer->program);
            if (!result) {
                state.SkipWithError(("no window from " + peer->program).c_str());
                return;
            }
            peer->launches.push_back(*result);
        }
        state.SetIterationTime(program.launches.back().firstFrameMs / 1000);
    }
    state.counters["bare_ms"] = medianOf(bare, &Launch::firstFrameMs);
    state.counters["program_ms"] = medianOf(program, &Launch::firstFrameMs);
    state.counters["bare_MiB"] = medianOf(bare, &Launch::peakRssMiB);
    state.counters["program_MiB"] = medianOf(program, &Launch::peakRssMiB);
}
BENCHMARK(BM_StartUpAgainstBareWindow)
    ->UseManualTime()
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond);

// Returns the least and the greatest of one measure of a peer's launches.
std::pair<double, double> rangeOf(const Peer& peer, double Launch::*measure) {
    std::vector<double> values;
    for (const Launch& l : peer.launches) values.push_back(l.*measure);
    const auto [least, greatest] = std::minmax_element(values.begin(), values.end());
    return {*least, *greatest};
}

void printRatios() {
    if (program.launches.size() != kRuns || bare.launches.size() != kRuns) return;
    std::printf("\nStart-up, median of %d launches each (least-greatest below), %s:\n", kRuns,
                withoutNetwork ? "without a network (own network namespace)"
                               : "on this machine's network (no namespace could be made)");
    std::printf("  %-15s %12s %12s %14s %14s\n", "", "first frame", "CPU till it", "RSS at frame",
                "peak RSS");
    constexpr double Launch::*kMeasures[] = {&Launch::firstFrameMs, &Launch::cpuMs,
                                             &Launch::frameRssMiB, &Launch::peakRssMiB};
    for (const Peer* peer : {&bare, &program}) {
        std::printf("  %-15s %9.1f ms %9.1f ms %10.1f MiB %10.1f MiB\n",
                    peer == &bare ? "bare Qt window" : "program",
                    medianOf(*peer, &Launch::firstFrameMs), medianOf(*peer, &Launch::cpuMs),
                    medianOf(*peer, &Launch::frameRssMiB), medianOf(*peer, &Launch::peakRssMiB));
        std::printf("  %-15s", "");
        for (double Launch::*measure : kMeasures) {
            const auto [least, greatest] = rangeOf(*peer, measure);
            std::printf(" %6.1f-%-7.1f", least, greatest);
        }
        std::printf("\n");
    }
    const auto ratio = [](double Launch::*measure) {
        return medianOf(program, measure) / medianOf(bare, measure);
    };
    std::printf("  %-15s %12.2f %12.2f %14.2f %14.2f\n", "ratio", ratio(&Launch::firstFrameMs),
                ratio(&Launch::cpuMs), ratio(&Launch::frameRssMiB), ratio(&Launch::peakRssMiB));
    std::printf(
        "  goal: first frame 1.15, CPU till it 1.20, RSS at frame 1.20, peak RSS 1.45 or less; "
        "times need a quiet machine\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) program.program = argv[1];
    server = std::make_unique<PrivateXServer>(std::vector<std::string>{"-br"});
    if (!server->display().empty()) {
        connection = xcb_connect(server->display().c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
        } else {
            root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        }
    }
    withoutNetwork = canLeaveTheNetwork();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    if (connection) xcb_disconnect(connection);
    server.reset();
    return 0;
}

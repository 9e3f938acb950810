// e2e_fake_services <ca-file>: stands in for the real tracking services on
// 127.0.0.1 (HTTPS on 443 for the site and the search engine, HTTP on 80 for
// the tracking API) until its standard input ends or SIGTERM / SIGINT comes.
// The test CA goes to <ca-file>; "ready" is printed once the servers listen.
//
// Every number has the same four-step history of 中通 until told otherwise.
// Commands, one line each on standard input, fields separated by tabs, each
// answered with "ok" (or "error <reason>") once it is in force:
//   token <value>                 csrftoken cookie of the start page
//   steps <number> [<time> <context>]...
//                                 that number's history, newest first
//   fault <number> <fault> [<route>]
//                                 none, error, garbage, empty, hang or drop
//                                 for every request that carries the number,
//                                 or only for those of one route: detection,
//                                 query, api, search or express
//   hang <milliseconds>           how long a hanging answer is held back
// Each request is printed as it arrives, as one line:
//   request <host> <method> <target> <cookie header>   (tab separated)
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake_tracking_services.h"

namespace {

const std::vector<FakeStep> kHistory{
    {"2026-12-12 18:40:12", "【杭州市】快件已由本人签收，感谢使用中通快递"},
    {"2026-12-12 08:15:30", "【杭州市】快件正在派送中，派送员：王师傅"},
    {"2026-12-11 22:03:47", "【杭州转运中心】快件已到达，正发往下一站"},
    {"2026-12-10 16:21:05", "【广州市】快件已揽收，正发往杭州转运中心"},
};

const std::map<std::string, FakeFault> kFaults{
    {"none", FakeFault::None},
    {"error", FakeFault::HttpError},
    {"garbage", FakeFault::Garbage},
    {"empty", FakeFault::EmptyBody},
    {"hang", FakeFault::Delay},
    {"drop", FakeFault::DropConnection},
    {"unavailable", FakeFault::Unavailable},
};

const std::map<std::string, FakeRoute> kRoutes{
    {"detection", FakeRoute::Detection}, {"query", FakeRoute::TrackingQuery},
    {"api", FakeRoute::TrackingApi},     {"search", FakeRoute::SearchPage},
    {"express", FakeRoute::ExpressApi},
};

void printLine(const std::string& line) {
    std::cout << line << '\n';
    std::cout.flush();
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// Carries out one command line; returns the reply.
std::string runCommand(FakeTrackingServices& services, const std::string& line) {
    const std::vector<std::string> f = splitTabs(line);
    if (f.empty()) return "error empty command";
    if (f[0] == "token" && f.size() == 2) {
        services.setCsrfToken(f[1]);
    } else if (f[0] == "steps" && f.size() >= 2 && f.size() % 2 == 0) {
        std::vector<FakeStep> steps;
        for (std::size_t i = 2; i < f.size(); i += 2) steps.push_back({f[i], f[i + 1]});
        services.setStepsForNumber(f[1], std::move(steps));
    } else if (f[0] == "fault" && f.size() == 3 && kFaults.count(f[2])) {
        services.setFaultForNumber(f[1], kFaults.at(f[2]));
    } else if (f[0] == "fault" && f.size() == 4 && kFaults.count(f[2]) && kRoutes.count(f[3])) {
        services.setFaultForNumber(kRoutes.at(f[3]), f[1], kFaults.at(f[2]));
    } else if (f[0] == "hang" && f.size() == 2) {
        services.setFaultDelay(std::chrono::milliseconds(std::stol(f[1])));
    } else {
        return "error unknown command: " + line;
    }
    return "ok";
}

// Prints the requests one server received since the last call; `printed`
// counts those printed before.
void printNewRequests(const FakeHttpServer& server, std::size_t& printed) {
    const std::vector<RecordedRequest> all = server.requests();
    for (; printed < all.size(); ++printed) {
        const RecordedRequest& r = all[printed];
        printLine("request\t" + r.header("Host") + '\t' + r.method + '\t' + r.target + '\t' +
                  r.header("Cookie"));
    }
}

// Prints what both servers received since the last call.
struct RequestPrinter {
    FakeTrackingServices& services;
    std::size_t securePrinted = 0;
    std::size_t plainPrinted = 0;

    void printNew() {
        printNewRequests(services.secureServer(), securePrinted);
        printNewRequests(services.plainServer(), plainPrinted);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: e2e_fake_services <ca-file>\n";
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // before any server thread starts

    FakeTrackingServices services(
        FakeServicesOptions{.securePort = 443,
                            .plainPort = 80,
                            .certificateNames = {"www.kuaidi100.com", "www.baidu.com",
                                                 "express.baidu.com", "127.0.0.1", "localhost"}});
    services.setCompanyCode("zhongtong");
    services.setCompanyName("中通快递");
    services.setSteps(kHistory);

    std::error_code failed;
    std::filesystem::copy_file(FakeHttpServer::caFile(), argv[1],
                               std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) {
        std::cerr << "cannot write " << argv[1] << ": " << failed.message() << '\n';
        return 1;
    }
    printLine("ready");

    RequestPrinter printer{services};
    std::string pending;
    const timespec noWait{0, 0};
    for (;;) {
        if (sigtimedwait(&stopSignals, nullptr, &noWait) >= 0) break;
        printer.printNew();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            // Requests that came before the command are printed before its reply.
            printer.printNew();
            printLine(runCommand(services, pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
    }
    printer.printNew();
    return 0;
}

// e2e_fake_services <ca-file>: stands in for the real tracking services on
// 127.0.0.1 (HTTPS on 443 for the site and the search engine, HTTP on 80 for
// the tracking API) until SIGTERM or SIGINT. Every number has the same
// four-step history of 中通. The test CA goes to <ca-file>; "ready" is printed
// once the servers listen, then one "request <host> <request line>" line per
// request as it arrives.
#include <signal.h>

#include <ctime>
#include <filesystem>
#include <iostream>

#include "fake_tracking_services.h"

namespace {

const std::vector<FakeStep> kHistory{
    {"2026-12-12 18:40:12", "【杭州市】快件已由本人签收，感谢使用中通快递"},
    {"2026-12-12 08:15:30", "【杭州市】快件正在派送中，派送员：王师傅"},
    {"2026-12-11 22:03:47", "【杭州转运中心】快件已到达，正发往下一站"},
    {"2026-12-10 16:21:05", "【广州市】快件已揽收，正发往杭州转运中心"},
};

// Prints the requests that arrived since the last call; returns how many
// have been printed in all.
std::size_t printNewRequests(const FakeTrackingServices& services, std::size_t printed) {
    const std::vector<RecordedRequest> all = services.allRequests();
    for (; printed < all.size(); ++printed) {
        const RecordedRequest& request = all[printed];
        std::cout << "request " << request.header("Host") << ' ' << request.requestLine << '\n';
    }
    std::cout.flush();
    return printed;
}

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
    std::cout << "ready" << std::endl;

    std::size_t printed = 0;
    const timespec poll{0, 100'000'000};
    while (sigtimedwait(&stopSignals, nullptr, &poll) < 0)
        printed = printNewRequests(services, printed);
    printNewRequests(services, printed);
    return 0;
}

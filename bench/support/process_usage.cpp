/*
 * Reads the process's own /proc entries. statusKb scans the status lines for a named field. The
 * descriptor counts list /proc/self/fd and test each link's target with a predicate.
 */
#include "process_usage.h"

#include <filesystem>
#include <fstream>

long statusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

namespace {

template <typename Keep>
int countFds(Keep keep) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (keep(target)) ++count;
    }
    return count;
}

}  // namespace

// The listing's own descriptor is open while it counts; it is left out.
int openFdCount() {
    return countFds([](const std::string&) { return true; }) - 1;
}

int openSocketCount() {
    return countFds([](const std::string& target) { return target.rfind("socket:", 0) == 0; });
}

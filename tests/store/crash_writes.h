// Histories written by the crash helper and checked by the crash test: each
// is long enough to span several database pages, so a row written halfway
// would not match any generation.
#pragma once

#include <string>

#include "text/charset.h"

inline const char* const kCrashWaybills[] = {"CRASH-A", "CRASH-B", "CRASH-C"};

// Returns the history text that `generation` writes for `waybill`.
inline std::string generatedHistory(const std::string& waybill, long generation) {
    const std::string number = std::to_string(generation);
    const std::string filler = gbk("：快件已签收，'引号' \\\" ");
    std::string context;
    for (int step = 0; step < 1000; ++step)
        context += waybill + "/" + number + "/" + std::to_string(step) + filler;
    return "{\"r\":[{\"time\":\"" + number + "\",\"context\":\"" + context + "\"}]}";
}

// Returns the generation a history text names; -1 when it names none.
inline long generationOf(const std::string& history) {
    const std::string prefix = "{\"r\":[{\"time\":\"";
    if (history.compare(0, prefix.size(), prefix) != 0) return -1;
    std::size_t end = history.find('"', prefix.size());
    if (end == std::string::npos) return -1;
    try {
        return std::stol(history.substr(prefix.size(), end - prefix.size()));
    } catch (...) {
        return -1;
    }
}

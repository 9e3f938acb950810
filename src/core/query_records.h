// The records every query produces and the other modules read. Texts are GBK.
#pragma once

#include <string>
#include <vector>

// 1: the tracking site's own interface, 2: the tracking API, 3: the search
// engine's express API.
using ChannelId = int;

struct TrackingEvent {
    std::string time;
    std::string context;
};

// Outcome of the last query, newest step first. times and contexts always
// have the same length; element i of both is one TrackingEvent.
struct TrackResult {
    std::string companyName;
    std::vector<std::string> times;
    std::vector<std::string> contexts;
};

// One row of a batch run or a tracking pass; all fields stay empty unless the
// row's query succeeded.
struct BatchRow {
    std::string waybillNumber;
    std::string companyName;
    std::string historyText;
    std::string durationText;
    std::string latestStepText;
};

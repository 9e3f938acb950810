// Fixture of the channel tests: fresh fake services and a query state of
// the test's own; helpers run the channels the way the program does, under
// the state's lock.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/query_state.h"
#include "fake_tracking_services.h"
#include "text/charset.h"

// The four steps A, A, B, A, newest first; the filter keeps 0, 2 and 3.
inline std::vector<FakeStep> stepsAABA() {
    return {{"2020-11-08 09:10:11", "【上海】快件已签收"},
            {"2020-11-07 08:00:00", "【上海】快件已签收"},
            {"2020-11-06 07:30:00", "派件中，派件员 http://x/y 电话 021"},
            {"2020-11-05 06:00:00", "【上海】快件已签收"}};
}

inline std::vector<std::string> gbkList(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& text : utf8) out.push_back(gbk(text));
    return out;
}

class ChannelTest : public ::testing::Test {
  protected:
    int query1(const std::string& number) {
        const std::lock_guard<std::mutex> lock(state.lock);
        return queryChannel1(state, number, services.hosts());
    }
    int query2(const std::string& number, std::string& message) {
        const std::lock_guard<std::mutex> lock(state.lock);
        return queryChannel2(state, number, message, services.hosts());
    }
    int query3(const std::string& number) {
        const std::lock_guard<std::mutex> lock(state.lock);
        return queryChannel3(state, number, services.hosts());
    }
    TrackResult result() {
        const std::lock_guard<std::mutex> lock(state.lock);
        return state.currentResult;
    }
    void setResult(const TrackResult& value) {
        const std::lock_guard<std::mutex> lock(state.lock);
        state.currentResult = value;
    }

    FakeTrackingServices services;
    QueryState state;
};

/*
 * Runs channels 1 to 3 from eight threads at once, while another thread fetches the CSRF token.
 * Even threads fill batch rows through queryIntoBatchRow, and odd threads call runQueryLocked. The
 * fake services record the most requests ever in flight, so a maximum of one shows that the
 * queries and the start-up fetch never overlapped. Every waybill's step texts contain the waybill
 * itself, so an outcome or row that picked up another query's data is caught.
 */
#include <gtest/gtest.h>

#include <thread>

#include "channel_fixture.h"
#include "core/query_runs.h"
#include "core/site_cookie.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRoundsPerThread = 3;

std::string numberOf(int thread) { return "7512345678900" + std::to_string(thread); }

using ConcurrencyTest = ChannelTest;

// Half the threads fill batch rows, half run single queries; every number's
// steps name the number, so an outcome mixed up with another query shows.
TEST_F(ConcurrencyTest, QueriesNeverOverlapAndEachKeepsItsOwnOutcome) {
    for (int t = 0; t < kThreads; ++t) {
        const std::string number = numberOf(t);
        services.setStepsForNumber(number, {{"2020-11-08 09:00:00", "signed " + number},
                                            {"2020-11-07 08:00:00", "out " + number}});
    }
    // A short delay on each answer widens the window in which two unserialized queries would
    // overlap.
    services.setAnswerDelay(std::chrono::milliseconds(2));
    {
        const std::lock_guard<std::mutex> lock(state.lock);
        // Rows are sized under the lock before any thread writes one.
        state.batchRows.assign(kThreads, BatchRow{});
    }

    // Each thread appends only to its own slot, so the vector needs no lock.
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    std::thread startUp([this] { fetchCsrfToken(state, services.hosts()); });
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string number = numberOf(t);
            for (int round = 0; round < kRoundsPerThread; ++round) {
                // Cycles the channels so each thread uses every channel once; for t = 4 the rounds
                // run channels 2, 3 and 1.
                const ChannelId channel = (t + round) % 3 + 1;
                if (t % 2 == 0) {
                    if (!queryIntoBatchRow(state, channel, number, state.batchRows,
                                           static_cast<std::size_t>(t + 1), services.hosts())) {
                        failures[static_cast<std::size_t>(t)] += "row query failed; ";
                    }
                    continue;
                }
                const SingleQueryOutcome outcome =
                    runQueryLocked(state, channel, number, services.hosts());
                if (outcome.status != 1 || outcome.result.contexts.size() != 2 ||
                    outcome.result.contexts[0] != "signed " + number ||
                    outcome.result.contexts[1] != "out " + number) {
                    failures[static_cast<std::size_t>(t)] += "single query mixed up; ";
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    startUp.join();

    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], "") << "thread " << t;
    EXPECT_EQ(services.maxConcurrentRequests(), 1);
    // Start page, then two requests for channels 1 and 3, one for channel 2.
    EXPECT_EQ(services.allRequests().size(), 1u + kThreads * 5u);

    const std::lock_guard<std::mutex> lock(state.lock);
    EXPECT_EQ(state.csrfToken, services.csrfToken());
    for (int t = 0; t < kThreads; ++t) {
        const BatchRow& row = state.batchRows[static_cast<std::size_t>(t)];
        if (t % 2 != 0) {
            EXPECT_EQ(row.waybillNumber, "") << t;
            continue;
        }
        EXPECT_EQ(row.waybillNumber, numberOf(t));
        EXPECT_EQ(row.latestStepText, "2020-11-08 09:00:00 signed " + numberOf(t));
        EXPECT_NE(row.historyText.find("out " + numberOf(t)), std::string::npos);
        // The two steps are one day and one hour apart: 2020-11-07 08:00 to 2020-11-08 09:00.
        EXPECT_EQ(row.durationText, gbk("1天1时"));
    }
}

}  // namespace

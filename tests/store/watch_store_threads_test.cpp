#include <gtest/gtest.h>

#include <thread>

#include "store/watch_store.h"
#include "store_test_support.h"

// The tracking worker rewrites histories on its own connection while the
// window thread adds, refuses duplicates and reads: every statement of both
// threads takes effect, each duplicate is still recognised as one, and the
// file stays intact.
TEST_F(WatchStoreTest, WorkerUpdatesAndWindowAddsBothTakeEffect) {
    // A commit can take longer than the window's usual one-second wait on a
    // machine busy writing to disk; this test is about what every statement
    // does, not about how long the window waits.
    setWatchStoreWaits({std::chrono::seconds(20), std::chrono::seconds(20)});
    openWatchStore(runDirectory.path(), presenter);
    const std::vector<std::string> tracked = {"T0", "T1", "T2", "T3", "T4"};
    for (const std::string& waybill : tracked) addWatch("", waybill, "seed", presenter);
    presenter.shown.clear();
    constexpr int kUpdates = 150;
    constexpr int kAdds = 50;

    std::thread worker([&] {
        for (int i = 0; i < kUpdates; ++i)
            updateStoredHistory(tracked[i % tracked.size()], "generation " + std::to_string(i));
    });
    int wrongReads = 0;
    for (int i = 0; i < kAdds; ++i) {
        std::string waybill = "N" + std::to_string(i);
        std::string history = "history " + std::to_string(i);
        addWatch("", waybill, history, presenter);
        addWatch("", waybill, "again", presenter);
        if (readStoredHistory(waybill) != history || isWatched(waybill) != 1) ++wrongReads;
        std::optional<std::vector<WatchListRow>> rows = readWatchList();
        if (!rows || rows->size() != tracked.size() + i + 1) ++wrongReads;
    }
    worker.join();

    EXPECT_EQ(wrongReads, 0);
    std::vector<ShownMessage> expected;
    for (int i = 0; i < kAdds; ++i) expected.insert(expected.end(), {kSaved, kDuplicate});
    EXPECT_EQ(presenter.shown, expected);
    for (std::size_t t = 0; t < tracked.size(); ++t) {
        int last = kUpdates - 1 - static_cast<int>((kUpdates - 1 - t) % tracked.size());
        EXPECT_EQ(readStoredHistory(tracked[t]), "generation " + std::to_string(last));
    }
    EXPECT_EQ(tableRows().size(), tracked.size() + kAdds);
    EXPECT_EQ(integrityCheck(), "ok");
    setWatchStoreWaits({});
}

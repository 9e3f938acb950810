#include <gtest/gtest.h>

#include <thread>

#include "store/watch_store.h"
#include "store_test_support.h"
#include "text/charset.h"

// A run's worker rewrites histories through a writer of its own while the
// window thread adds, refuses duplicates and reads: every statement of both
// threads takes effect, each duplicate is still recognised as one, and the
// file stays intact.
TEST_F(WatchStoreTest, WorkerUpdatesAndWindowAddsBothTakeEffect) {
    // A commit can take longer than the window's usual one-second wait on a
    // machine busy writing to disk; this test is about what every statement
    // does, not about how long the window waits.
    WatchStore patient({std::chrono::seconds(20), std::chrono::seconds(20)});
    ASSERT_EQ(patient.open(runDirectory.path()).health, StoreHealth::Usable);
    const std::vector<std::string> tracked = {"T0", "T1", "T2", "T3", "T4"};
    for (const std::string& waybill : tracked)
        ASSERT_EQ(patient.addWatch("", waybill, "seed").kind, WatchChange::Done);
    constexpr int kUpdates = 150;
    constexpr int kAdds = 50;

    int failedUpdates = 0;
    std::thread worker([&] {
        WatchStore::HistoryWriter writer = patient.historyWriter();
        for (std::size_t i = 0; i < kUpdates; ++i)
            if (!writer
                     .updateStoredHistory(tracked[i % tracked.size()],
                                          "generation " + std::to_string(i))
                     .stored)
                ++failedUpdates;
    });
    int wrongReads = 0;
    std::vector<WatchChange> outcomes;
    for (int i = 0; i < kAdds; ++i) {
        std::string waybill = "N" + std::to_string(i);
        std::string history = "history " + std::to_string(i);
        outcomes.push_back(patient.addWatch("", waybill, history).kind);
        outcomes.push_back(patient.addWatch("", waybill, "again").kind);
        if (patient.readStoredHistory(waybill) != history || !patient.isWatched(waybill))
            ++wrongReads;
        std::optional<std::vector<StoredWatch>> rows = patient.readWatchList();
        if (!rows || rows->size() != tracked.size() + static_cast<std::size_t>(i) + 1) ++wrongReads;
    }
    worker.join();

    EXPECT_EQ(wrongReads, 0);
    EXPECT_EQ(failedUpdates, 0);
    std::vector<WatchChange> expected;
    for (int i = 0; i < kAdds; ++i)
        expected.insert(expected.end(), {WatchChange::Done, WatchChange::Duplicate});
    EXPECT_EQ(outcomes, expected);
    for (std::size_t t = 0; t < tracked.size(); ++t) {
        const std::size_t last = kUpdates - 1 - (kUpdates - 1 - t) % tracked.size();
        EXPECT_EQ(patient.readStoredHistory(tracked[t]), "generation " + std::to_string(last));
    }
    EXPECT_EQ(tableRows().size(), tracked.size() + kAdds);
    EXPECT_EQ(integrityCheck(), "ok");
}

// A name given beside the removal of its parcel, each on a connection of
// its own as two programs have: whichever comes first, no name is left
// without its parcel, and a name that came too late says so.
TEST_F(WatchStoreTest, ANameGivenBesideARemovalNeverOutlivesItsParcel) {
    const WatchStoreWaits patience{std::chrono::seconds(20), std::chrono::seconds(20)};
    WatchStore remover(patience);
    WatchStore namer(patience);
    ASSERT_EQ(remover.open(runDirectory.path()).health, StoreHealth::Usable);
    ASSERT_EQ(namer.open(runDirectory.path()).health, StoreHealth::Usable);
    constexpr int kTrials = 60;
    int named = 0;
    int refused = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string waybill = "N" + std::to_string(trial);
        watch(waybill);
        WatchChange removal = WatchChange::Failed;
        NameSaving naming = NameSaving::Failed;
        std::thread removing([&] { removal = remover.removeWatch(waybill).kind; });
        WriteFailure failure;
        naming = namer.setParcelName(waybill, "x", failure);
        removing.join();
        ASSERT_EQ(removal, WatchChange::Done);
        ASSERT_TRUE(naming == NameSaving::Saved || naming == NameSaving::NotWatched)
            << failure.reason;
        ++(naming == NameSaving::Saved ? named : refused);
    }
    EXPECT_EQ(firstColumn(gbk("select exp from 备注 where exp not in (select exp from 关注)")),
              std::vector<std::string>{});
    watch("N0");
    EXPECT_EQ(store.readWatchList()->at(0).name, "");
    EXPECT_EQ(named + refused, kTrials);
    EXPECT_EQ(integrityCheck(), "ok");
}

// Naming a parcel that is not on the list keeps nothing.
TEST_F(WatchStoreTest, ANameForAParcelNotOnTheListIsRefused) {
    WriteFailure failure;
    EXPECT_EQ(store.setParcelName("GONE", "x", failure), NameSaving::NotWatched);
    EXPECT_FALSE(failure.failed());
    watch("GONE");
    EXPECT_EQ(store.readWatchList()->at(0).name, "");
}

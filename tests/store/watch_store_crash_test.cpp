#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>

#include "crash_writes.h"
#include "store/watch_store.h"
#include "store_test_support.h"

namespace fs = std::filesystem;

namespace {

// Kills wanted inside a transaction of each kind of write, and the rounds
// allowed to get them.
constexpr int kKillsInsideEachWrite = 10;
constexpr int kMaxRounds = 500;

// Pauses between the moment the aimed write begins to change the file and
// the kill, and how long to wait for that moment at most.
constexpr std::array<useconds_t, 8> kPausesMicroseconds = {0,    100,  300,  700,
                                                           1500, 3000, 8000, 20000};
constexpr std::chrono::seconds kJournalWait{5};

// Starts the write helper on `runDirectory`; its standard output is the
// returned stream.
FILE* startWriteChild(const fs::path& runDirectory, pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = WRITE_CHILD_PATH;
    std::string directory = runDirectory.string();
    char* argv[] = {program.data(), directory.data(), nullptr};
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return nullptr;
    }
    return fdopen(fds[0], "r");
}

// When round `round` kills the helper: once it has started write
// `aimedIndex` and that write has begun to change the file, after `pause`.
// Rounds aim at the four kinds of write in turn, at another place of the
// sequence and with another pause each time.
struct KillMoment {
    long aimedIndex;
    useconds_t pause;
};

constexpr CrashWrite kKinds[] = {CrashWrite::Update, CrashWrite::Delete, CrashWrite::Insert,
                                 CrashWrite::Name};
constexpr std::size_t kKindCount = std::size(kKinds);

KillMoment killMoment(int round) {
    const auto turn = static_cast<std::size_t>(round);
    long index = round % 10;
    while (crashOperation(index).write != kKinds[turn % kKindCount]) ++index;
    return {index, kPausesMicroseconds[(turn / kKindCount) % kPausesMicroseconds.size()]};
}

// (exp, msg) of every row of 关注 in table order, and the names by waybill.
struct StoredTables {
    std::vector<std::pair<std::string, std::string>> rows;
    std::map<std::string, std::string> names;
    bool operator==(const StoredTables&) const = default;
};

// The tables as the helper writes them.
StoredTables storedTables(const CrashTable& table) {
    StoredTables stored;
    for (const auto& [waybill, generation] : table.rows)
        stored.rows.emplace_back(waybill, generatedHistory(waybill, generation));
    for (const auto& [waybill, generation] : table.names)
        stored.names[waybill] = generatedName(waybill, generation);
    return stored;
}

// The tables of the store's file as they are.
StoredTables storedTables(const fs::path& file, WatchStore& store) {
    StoredTables stored;
    for (const TableRow& row : tableRows(file)) stored.rows.emplace_back(row[2], row[3]);
    stored.names = store.readParcelNames();
    return stored;
}

const char* nameOf(CrashWrite write) {
    switch (write) {
        case CrashWrite::Update:
            return "update";
        case CrashWrite::Delete:
            return "delete";
        case CrashWrite::Insert:
            return "insert";
        case CrashWrite::Name:
            return "name";
    }
    return "";
}

}  // namespace

// Each round kills the helper at another moment of its writes (updates,
// deletes with their names, inserts and names), until enough kills of each
// kind landed inside a transaction, which the hot journal left behind
// shows. The next open must find an intact file holding the whole tables
// from before the cut write, or, when the kill came after its commit, from
// after it: a removal never leaves the name without its row, so a number
// added again never comes back with its old name.
TEST(WatchStoreCrash, KilledDuringWritesLeavesTheTablesBeforeOrAfterTheWrite) {
    TemporaryDirectory start;
    copyShippedDatabase(start.path());
    {
        WatchStore store;
        ASSERT_EQ(store.open(start.path()).health, StoreHealth::Usable);
        for (const char* waybill : kCrashWaybills) {
            ASSERT_EQ(store.addWatch("", waybill, generatedHistory(waybill, 0)).kind,
                      WatchChange::Done);
            WriteFailure failure;
            ASSERT_EQ(store.setParcelName(waybill, generatedName(waybill, 0), failure),
                      NameSaving::Saved)
                << failure.reason;
        }
        ASSERT_EQ(storedTables(start.path() / "follow.db", store),
                  storedTables(crashTableAfter(0)));
    }

    std::array<int, kKindCount> killsInside{};
    const auto enough = [&] {
        for (int kills : killsInside)
            if (kills < kKillsInsideEachWrite) return false;
        return true;
    };
    int round = 0;
    for (; round < kMaxRounds && !enough(); ++round) {
        const KillMoment moment = killMoment(round);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", kill after write " << moment.aimedIndex
                     << " started and " << moment.pause << " us");
        TemporaryDirectory runDirectory;
        fs::copy_file(start.path() / "follow.db", runDirectory.path() / "follow.db");

        pid_t pid = 0;
        FILE* output = startWriteChild(runDirectory.path(), pid);
        ASSERT_NE(output, nullptr);
        long started = -1;
        while (started < moment.aimedIndex && std::fscanf(output, "%ld", &started) == 1) {
        }
        const fs::path journal = runDirectory.path() / "follow.db-journal";
        const auto journalLimit = std::chrono::steady_clock::now() + kJournalWait;
        while (!fs::exists(journal) && std::chrono::steady_clock::now() < journalLimit) {
        }
        usleep(moment.pause);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        for (long reported = 0; std::fscanf(output, "%ld", &reported) == 1;) started = reported;
        std::fclose(output);
        ASSERT_TRUE(WIFSIGNALED(status)) << "helper ended by itself with status " << status;
        ASSERT_GE(started, moment.aimedIndex);
        const bool insideTransaction = fs::exists(journal);

        WatchStore store;
        ASSERT_EQ(store.open(runDirectory.path()).health, StoreHealth::Usable);
        const fs::path file = runDirectory.path() / "follow.db";
        EXPECT_EQ(integrityCheck(file), "ok");
        const StoredTables tables = storedTables(file, store);
        const StoredTables before = storedTables(crashTableAfter(started));
        const StoredTables after = storedTables(crashTableAfter(started + 1));
        const CrashWrite cut = crashOperation(started).write;
        if (insideTransaction) {
            EXPECT_TRUE(tables == before)
                << "the " << nameOf(cut) << " " << started << " was cut but not rolled back";
            ++killsInside[static_cast<std::size_t>(cut)];
        } else {
            EXPECT_TRUE(tables == before || tables == after)
                << "the tables are neither before nor after the " << nameOf(cut) << " " << started;
        }
        if (HasFailure()) break;
    }
    RecordProperty("rounds", round);
    for (const CrashWrite kind : kKinds)
        EXPECT_GE(killsInside[static_cast<std::size_t>(kind)], kKillsInsideEachWrite)
            << nameOf(kind);
}

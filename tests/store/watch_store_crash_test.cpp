#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "generated_history.h"
#include "store/watch_store.h"
#include "store_test_support.h"

namespace fs = std::filesystem;

namespace {

// Starts the update helper on `runDirectory`; its standard output is the
// returned stream.
FILE* startUpdateChild(const fs::path& runDirectory, pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = UPDATE_CHILD_PATH;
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

}  // namespace

// Each round kills the helper after a different number of finished
// generations and a different pause, so the kill lands at different points of
// the next update; the next open must find an intact file in which every row
// holds one whole generation.
TEST(WatchStoreCrash, KilledDuringUpdatesLeavesEveryRowOldOrNew) {
    int roundsKilledInsideATransaction = 0;
    for (long killAfter = 1; killAfter <= 10; ++killAfter) {
        SCOPED_TRACE(killAfter);
        TemporaryDirectory runDirectory;
        copyShippedDatabase(runDirectory.path());
        RecordingPresenter presenter;
        openWatchStore(runDirectory.path(), presenter);
        for (const char* waybill : kCrashWaybills)
            addWatch("", waybill, generatedHistory(waybill, 0), presenter);
        ASSERT_EQ(presenter.shown.size(), std::size(kCrashWaybills));

        pid_t pid = 0;
        FILE* output = startUpdateChild(runDirectory.path(), pid);
        ASSERT_NE(output, nullptr);
        long finished = 0;
        while (finished < killAfter && std::fscanf(output, "%ld", &finished) == 1) {
        }
        usleep(static_cast<useconds_t>((killAfter - 1) * 700));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        long reported = 0;
        while (std::fscanf(output, "%ld", &reported) == 1) finished = reported;
        std::fclose(output);
        ASSERT_TRUE(WIFSIGNALED(status)) << "helper ended by itself with status " << status;
        ASSERT_GE(finished, killAfter);
        if (fs::exists(runDirectory.path() / "follow.db-journal")) ++roundsKilledInsideATransaction;

        openWatchStore(runDirectory.path(), presenter);
        EXPECT_EQ(integrityCheck(), "ok");
        std::vector<TableRow> rows = tableRows();
        ASSERT_EQ(rows.size(), std::size(kCrashWaybills));
        // The helper writes the rows in table order, so the generation that was
        // cut short is new in a leading run of rows and old in the rest.
        long previous = finished + 1;
        for (const TableRow& row : rows) {
            long generation = generationOf(row[3]);
            EXPECT_TRUE(generation == finished || generation == finished + 1) << row[2];
            EXPECT_LE(generation, previous) << row[2];
            EXPECT_EQ(row[3], generatedHistory(row[2], generation)) << row[2];
            previous = generation;
        }
    }
    RecordProperty("roundsKilledInsideATransaction", roundsKilledInsideATransaction);
}

// The lock that makes tracking passes of several programs on one list take
// turns, and a list opened by its file's own name.
#include "store/pass_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/watch_store.h"
#include "store_test_support.h"
#include "text/charset.h"

namespace {

TEST(PassLock, OnePassAtATimeAndTheLockGoesWithItsHolder) {
    TemporaryDirectory folder;
    const std::filesystem::path list = folder.path() / "follow.db";
    {
        PassLock first = PassLock::tryTake(list);
        ASSERT_TRUE(first.taken());
        EXPECT_FALSE(PassLock::tryTake(list).taken());
        // Handed on, it is still held.
        const PassLock moved = std::move(first);
        EXPECT_TRUE(moved.taken());
        EXPECT_FALSE(PassLock::tryTake(list).taken());
    }
    EXPECT_TRUE(PassLock::tryTake(list).taken());
    struct stat status {};
    ASSERT_EQ(::stat((folder.path() / "follow.db-pass").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Another process holds it as the window would; it ends without letting go.
TEST(PassLock, AnotherProcessHoldsItUntilItEnds) {
    TemporaryDirectory folder;
    const std::filesystem::path list = folder.path() / "follow.db";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const PassLock held = PassLock::tryTake(list);
        const char taken = held.taken() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t put = ::write(ready[1], &taken, 1);
        ::pause();
        ::_exit(0);
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    EXPECT_FALSE(PassLock::tryTake(list).taken());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(PassLock::tryTake(list).taken());
    ::close(ready[0]);
    ::close(ready[1]);
}

// Where no lock file can be made, no history can be stored either: the lock
// guards nothing and holds up no pass.
TEST(PassLock, AFolderWithoutALockFileGuardsNothing) {
    TemporaryDirectory folder;
    const PassLock one = PassLock::tryTake(folder.path() / "missing" / "follow.db");
    EXPECT_TRUE(one.taken());
    EXPECT_TRUE(PassLock::tryTake(folder.path() / "missing" / "follow.db").taken());
    EXPECT_TRUE(WatchStore().tryLockPasses().taken());
}

TEST(WatchStoreOpenFile, AListOfAnotherNameOpensAndItsPassesLockBesideIt) {
    TemporaryDirectory folder;
    copyShippedDatabase(folder.path());
    const std::filesystem::path other = folder.path() / "别的关注.db";
    std::filesystem::rename(folder.path() / "follow.db", other);
    WatchStore store;
    const StoreOpening opening = store.openFile(other);
    EXPECT_EQ(opening.health, StoreHealth::Usable);
    EXPECT_EQ(opening.file, utf8ToGbk(other.string()));
    ASSERT_EQ(store.addWatch(gbk("中通"), "OF1", "{}").kind, WatchChange::Done);
    EXPECT_TRUE(store.isWatched("OF1"));
    {
        const PassLock held = store.tryLockPasses();
        EXPECT_TRUE(held.taken());
        EXPECT_FALSE(PassLock::tryTake(other).taken());
    }
    EXPECT_EQ(store.openFile(folder.path() / "follow.db").health, StoreHealth::Missing);
}

}  // namespace

// A lock file that is not a plain file of the user running the pass is
// refused, as the data folder is: another user could hold it for ever.
TEST(PassLock, ALockFileThatIsNotTheUsersOwnIsRefused) {
    const TemporaryDirectory folder;
    const std::filesystem::path list = folder.path() / "follow.db";
    std::filesystem::path lockFile = list;
    lockFile += "-pass";
    {
        const PassLock own = PassLock::tryTake(list);
        EXPECT_TRUE(own.taken());
        EXPECT_EQ(own.file(), lockFile);
    }
    const PassLock asAnother = PassLock::tryTake(list, ::geteuid() + 1);
    EXPECT_TRUE(asAnother.refused());
    EXPECT_FALSE(asAnother.taken());
    EXPECT_EQ(asAnother.file(), lockFile);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(lockFile.c_str(), 65534, 65534), 0);
        EXPECT_TRUE(PassLock::tryTake(list).refused());
    }
    std::filesystem::remove(lockFile);
    ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
    EXPECT_TRUE(PassLock::tryTake(list).refused());
}

#include "ui/desktop/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A second start from the same folder finds the first and asks it to show
// its window; a start from another folder runs on its own; once the first
// copy is gone the folder can be claimed again.
TEST(SingleInstance, OneCopyPerProgramFolder) {
    QTemporaryDir here;
    QTemporaryDir elsewhere;
    auto first = std::make_unique<SingleInstance>(here.path());
    int showRequests = 0;
    QObject::connect(first.get(), &SingleInstance::showRequested,
                     [&showRequests] { ++showRequests; });
    ASSERT_TRUE(first->claim());

    SingleInstance second(here.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(waitFor([&showRequests] { return showRequests == 1; }));

    SingleInstance other(elsewhere.path());
    EXPECT_TRUE(other.claim());
    QCoreApplication::processEvents();
    EXPECT_EQ(showRequests, 1);

    first.reset();
    SingleInstance third(here.path());
    EXPECT_TRUE(third.claim());
}

// A copy killed outright leaves nothing that stops the next start.
TEST(SingleInstance, ACopyThatDiedLeavesNothingBehind) {
    QTemporaryDir here;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance copy(here.path());
        const char claimed = copy.claim() ? 'y' : 'n';
        (void)!::write(ready[1], &claimed, 1);
        ::pause();
        ::_exit(0);
    }
    char claimed = 0;
    ASSERT_EQ(::read(ready[0], &claimed, 1), 1);
    ASSERT_EQ(claimed, 'y');
    EXPECT_FALSE(SingleInstance(here.path()).claim());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(SingleInstance(here.path()).claim());
}

}  // namespace

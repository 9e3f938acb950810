#include "ui/desktop/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "wait_for.h"

namespace {

constexpr uid_t kNobody = 65534;

// Sets an environment variable for the life of the object; a null value
// unsets it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)) {
        set(value);
    }
    ~ScopedVariable() { set(saved_); }

  private:
    void set(const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, value);
    }
    const char* name_;
    QByteArray saved_;
};

// A copy in a child process: it claims the folder, reports whether it runs
// and where its socket is, and, when it runs, serves later starts until it
// is killed. Under `uid` (and its group) when not -1.
struct ChildCopy {
    pid_t pid = -1;
    bool runs = false;
    std::string socketPath;

    ChildCopy(const QString& folder, uid_t uid = uid_t(-1), const char* runtime = nullptr,
              const char* temp = nullptr) {
        int report[2];
        if (::pipe(report) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            if (uid != uid_t(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(2);
            if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime, 1);
            if (temp) ::setenv("TMPDIR", temp, 1);
            SingleInstance copy(folder);
            const std::string line =
                (copy.claim() ? "y" : "n") + QFile::encodeName(copy.socketPath()).toStdString();
            (void)!::write(report[1], line.data(), line.size());
            ::close(report[1]);
            QEventLoop().exec();
            ::_exit(0);
        }
        ::close(report[1]);
        char buffer[512];
        std::string line;
        for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, static_cast<std::size_t>(n));
        ::close(report[0]);
        runs = !line.empty() && line[0] == 'y';
        if (!line.empty()) socketPath = line.substr(1);
    }
    ~ChildCopy() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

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
    EXPECT_EQ(showRequests, 1);

    SingleInstance other(elsewhere.path());
    EXPECT_TRUE(other.claim());
    QCoreApplication::processEvents();
    EXPECT_EQ(showRequests, 1);

    first.reset();
    SingleInstance third(here.path());
    EXPECT_TRUE(third.claim());
}

// A copy that answers keeps the folder; one that hangs keeps it no longer
// than a second per start, and one killed outright leaves nothing behind.
TEST(SingleInstance, AHungOrDeadCopyDoesNotStopTheNextStart) {
    QTemporaryDir here;
    ChildCopy copy(here.path());
    ASSERT_TRUE(copy.runs);
    EXPECT_FALSE(SingleInstance(here.path()).claim());

    ::kill(copy.pid, SIGSTOP);
    EXPECT_TRUE(SingleInstance(here.path()).claim());

    ::kill(copy.pid, SIGKILL);
    ::waitpid(copy.pid, nullptr, 0);
    copy.pid = -1;
    SingleInstance next(here.path());
    EXPECT_TRUE(next.claim());
    EXPECT_FALSE(SingleInstance(here.path()).claim());
}

// A peer that says nothing is cut off after a second, one that sends more
// than a request is cut off at once, one that asks for something else is
// not answered; none shows the window.
TEST(SingleInstance, PeersAreHeardBriefly) {
    QTemporaryDir here;
    SingleInstance running(here.path());
    int showRequests = 0;
    QObject::connect(&running, &SingleInstance::showRequested, [&showRequests] { ++showRequests; });
    ASSERT_TRUE(running.claim());
    for (const QByteArray& said :
         {QByteArray(), QByteArray(4096, 's'), QByteArrayLiteral("hide\n")}) {
        SCOPED_TRACE(said.size());
        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(said);
        EXPECT_TRUE(waitFor([&peer] { return peer.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_TRUE(peer.readAll().isEmpty());
    }
    EXPECT_EQ(showRequests, 0);
}

// Two users start the same program folder: each gets a copy of their own
// and a second start of each reaches that user's copy; a copy refuses a
// peer of another uid, even root, who can enter every folder. A runtime
// folder that is not the user's own is not used.
TEST(SingleInstance, EachUserHasACopyOfTheirOwn) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to start a copy as another user";
    QTemporaryDir program;
    QTemporaryDir rootRuntime;
    QTemporaryDir nobodyRuntime;
    QTemporaryDir nobodyTemp;
    for (const QTemporaryDir* dir : {&nobodyRuntime, &nobodyTemp})
        ASSERT_EQ(::chown(QFile::encodeName(dir->path()).constData(), kNobody, kNobody), 0);
    // The children first: a child would share a listening socket of this
    // process.
    const QByteArray runtime = QFile::encodeName(nobodyRuntime.path());
    const QByteArray temp = QFile::encodeName(nobodyTemp.path());
    ChildCopy theirs(program.path(), kNobody, runtime.constData(), temp.constData());
    EXPECT_TRUE(theirs.runs);
    EXPECT_EQ(theirs.socketPath.rfind(runtime.toStdString() + "/", 0), 0u) << theirs.socketPath;
    ChildCopy theirsAgain(program.path(), kNobody, runtime.constData(), temp.constData());
    EXPECT_FALSE(theirsAgain.runs);
    // Given root's runtime folder, the other user meets in a folder of
    // their own and runs a copy there.
    ChildCopy misled(QStringLiteral("/another/program"), kNobody,
                     QFile::encodeName(rootRuntime.path()).constData(), temp.constData());
    EXPECT_TRUE(misled.runs);
    EXPECT_EQ(misled.socketPath.rfind(temp.toStdString() + "/morvane-tracker-65534/", 0), 0u)
        << misled.socketPath;

    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(rootRuntime.path()));
    SingleInstance mine(program.path());
    int showRequests = 0;
    QObject::connect(&mine, &SingleInstance::showRequested, [&showRequests] { ++showRequests; });
    EXPECT_TRUE(mine.claim());
    EXPECT_TRUE(mine.socketPath().startsWith(rootRuntime.path() + QLatin1Char('/')));

    QLocalSocket root;
    root.connectToServer(QString::fromStdString(theirs.socketPath));
    ASSERT_TRUE(root.waitForConnected(5000));
    root.write("show\n");
    EXPECT_TRUE(waitFor([&root] { return root.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(root.readAll().isEmpty());

    EXPECT_FALSE(SingleInstance(program.path()).claim());
    EXPECT_EQ(showRequests, 1);
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// Where the only folder to meet in belongs to someone else, every start
// runs on its own rather than trust it.
TEST(SingleInstance, AFolderOfSomeoneElseIsNotUsed) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir temp;
    const QByteArray taken = QFile::encodeName(temp.path()) + "/morvane-tracker-0";
    ASSERT_EQ(::mkdir(taken.constData(), 0777), 0);
    ASSERT_EQ(::chown(taken.constData(), kNobody, kNobody), 0);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    SingleInstance copy(QStringLiteral("/some/program"));
    EXPECT_TRUE(copy.socketPath().isEmpty());
    EXPECT_TRUE(copy.claim());
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    if (savedRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
}

// The copies meet only in a folder of the user's own that no one else may
// enter, and not through a link: a runtime folder that is not such is
// passed over for one in the temporary folder, made private; where that
// one is not such either, or the socket's path would not fit in an
// address, every start runs on its own.
TEST(SingleInstance, MeetsOnlyInAFolderClosedToOthers) {
    struct Case {
        const char* what;
        mode_t runtimeMode;   // 0: no runtime folder
        bool runtimeLink;     // the runtime folder is a link to a private folder
        mode_t tempMode;      // of <temp>/morvane-tracker-<uid> made before; 0: not made
        bool tempLink;        // that folder is a link to a private folder
        bool longTemp;        // the temporary folder's path is too long for a socket
        const char* meetsIn;  // "run", "temp" or "" (nowhere)
    };
    const Case cases[] = {
        {"private runtime folder", 0700, false, 0, false, false, "run"},
        {"runtime folder others may enter", 0750, false, 0, false, false, "temp"},
        {"runtime folder others may search", 0701, false, 0, false, false, "temp"},
        {"runtime folder through a link", 0700, true, 0, false, false, "temp"},
        {"no runtime folder, temporary one made before", 0, false, 0700, false, false, "temp"},
        {"temporary one others may enter", 0755, false, 0755, false, false, ""},
        {"temporary one through a link", 0, false, 0700, true, false, ""},
        {"path too long for a socket", 0, false, 0, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        const QByteArray root = QFile::encodeName(base.path());
        const QByteArray privateOne = root + "/private";
        ASSERT_EQ(::mkdir(privateOne.constData(), 0700), 0);
        QByteArray runtime = root + "/run";
        if (c.runtimeLink)
            ASSERT_EQ(::symlink(privateOne.constData(), runtime.constData()), 0);
        else if (c.runtimeMode) {
            ASSERT_EQ(::mkdir(runtime.constData(), c.runtimeMode), 0);
            ASSERT_EQ(::chmod(runtime.constData(), c.runtimeMode), 0);
        } else
            runtime = QByteArray();
        QByteArray temp = root + "/tmp";
        if (c.longTemp) temp += "/" + QByteArray(100, 't');
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(temp)));
        const QByteArray meeting = temp + "/morvane-tracker-" + QByteArray::number(::getuid());
        if (c.tempLink)
            ASSERT_EQ(::symlink(privateOne.constData(), meeting.constData()), 0);
        else if (c.tempMode) {
            ASSERT_EQ(::mkdir(meeting.constData(), c.tempMode), 0);
            ASSERT_EQ(::chmod(meeting.constData(), c.tempMode), 0);
        }
        const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
        const ScopedVariable tempVariable("TMPDIR", temp);

        SingleInstance first(QStringLiteral("/some/program"));
        const QString expected = QString::fromLatin1(c.meetsIn);
        if (expected.isEmpty()) {
            EXPECT_TRUE(first.socketPath().isEmpty()) << first.socketPath().toStdString();
            EXPECT_TRUE(first.claim());
            EXPECT_TRUE(SingleInstance(QStringLiteral("/some/program")).claim());
            continue;
        }
        const QByteArray folder = expected == QLatin1String("run") ? runtime : meeting;
        EXPECT_TRUE(first.socketPath().startsWith(QFile::decodeName(folder) + u'/'))
            << first.socketPath().toStdString();
        struct stat status {};
        ASSERT_EQ(::lstat(folder.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        ASSERT_TRUE(first.claim());
        EXPECT_FALSE(SingleInstance(QStringLiteral("/some/program")).claim());
    }
}

// A later start tells nothing to, and believes nothing from, a socket that
// another user listens on where the running copy's should be: it runs on
// its own.
TEST(SingleInstance, ALaterStartTalksOnlyToACopyOfItsUser) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    QTemporaryDir runtime;
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString program = QStringLiteral("/the/program");
    const QByteArray socketPath = QFile::encodeName(SingleInstance(program).socketPath());
    ASSERT_FALSE(socketPath.isEmpty());

    // The impostor holds the lock and listens as nobody, answering as a
    // running copy would; it reports how many bytes it was sent.
    int ready[2];
    int report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t impostor = ::fork();
    if (impostor == 0) {
        const int lock = ::open((socketPath + ".lock").constData(), O_RDWR | O_CREAT, 0600);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0 ||
            ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::listen(listener, 1) != 0)
            ::_exit(2);
        (void)!::write(ready[1], "r", 1);
        const int peer = ::accept(listener, nullptr, nullptr);
        pollfd waiting{peer, POLLIN, 0};
        char said[64];
        ssize_t heard = 0;
        if (::poll(&waiting, 1, 3000) == 1) heard = ::read(peer, said, sizeof said);
        (void)!::write(peer, "shown\n", 6);
        const std::string line = std::to_string(heard);
        (void)!::write(report[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(report[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    SingleInstance later(program);
    EXPECT_TRUE(later.claim());
    char heard[16] = {};
    const ssize_t n = ::read(report[0], heard, sizeof heard - 1);
    ::close(report[0]);
    ::kill(impostor, SIGKILL);
    ::waitpid(impostor, nullptr, 0);
    EXPECT_TRUE(n <= 0 || std::string(heard) == "0") << "the impostor heard " << heard;
}

}  // namespace

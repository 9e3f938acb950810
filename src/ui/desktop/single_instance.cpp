#include "ui/desktop/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include "ui/desktop/local_socket.h"

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("shown\n");
// Longer than any request or answer; a peer that sends more is cut off.
constexpr qsizetype kLongestMessage = 16;
// A running copy answers within this; a peer has as long to speak.
constexpr int kAnswerWaitMs = 1000;
// A later start looks for the socket again this often while the running
// copy is still starting.
constexpr int kRetryPauseMs = 50;
// Requests served at one time; more are closed at once.
constexpr int kMostPeers = 8;

// Returns true when `path` is a folder (not a link) of this user's that no
// one else may enter.
bool isOwnPrivateFolder(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

// Returns the folder the user's copies meet in; empty when there is none
// that only this user can enter.
QByteArray privateFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isOwnPrivateFolder(runtime)) return runtime;
    const QByteArray own =
        QFile::encodeName(QDir::tempPath()) + "/morvane-tracker-" + QByteArray::number(::getuid());
    ::mkdir(own.constData(), 0700);
    return isOwnPrivateFolder(own) ? own : QByteArray();
}

// Reads what `socket` has for `message` up to the longest one; returns
// false when the peer is done: it closed, failed or sent enough.
bool readMore(int socket, QByteArray& message) {
    char buffer[kLongestMessage];
    const ssize_t n =
        ::recv(socket, buffer, static_cast<std::size_t>(kLongestMessage - message.size()), 0);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    message.append(buffer, n);
    return n > 0 && !message.endsWith('\n') && message.size() < kLongestMessage;
}

void send(int socket, const QByteArray& message) {
    (void)!::send(socket, message.constData(), static_cast<std::size_t>(message.size()),
                  MSG_NOSIGNAL);
}

// A connection being heard, counted while it lasts; its socket goes with
// it.
class Peer : public QSocketNotifier {
  public:
    Peer(int socket, int& count, QObject* parent)
        : QSocketNotifier(socket, QSocketNotifier::Read, parent), count_(count) {
        ++count_;
    }
    ~Peer() override {
        setEnabled(false);
        ::close(static_cast<int>(socket()));
        --count_;
    }

    QByteArray said;

  private:
    int& count_;
};

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent) {
    const QByteArray meeting = privateFolder();
    // Short enough for a socket's path in any runtime folder.
    const QByteArray name =
        "/morvane-tracker-" +
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    if (!meeting.isEmpty() && fitsSocketAddress(meeting + name)) {
        socketPath_ = QFile::decodeName(meeting + name);
        lockPath_ = socketPath_ + QStringLiteral(".lock");
    }
}

// The connections being heard go first: they count into this. The socket
// goes while the lock is held, so it never takes a newer copy's.
SingleInstance::~SingleInstance() {
    qDeleteAll(findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly));
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (lock_ >= 0) ::close(lock_);
}

// Whoever holds the lock runs; the lock goes with its process, and a socket
// file a crashed copy left is replaced.
bool SingleInstance::claim() {
    if (socketPath_.isEmpty()) return true;
    lock_ = ::open(QFile::encodeName(lockPath_).constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0) return true;
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
        listen();
        return true;
    }
    ::close(lock_);
    lock_ = -1;
    return !askRunningCopy();
}

void SingleInstance::listen() {
    const QByteArray path = QFile::encodeName(socketPath_);
    ::unlink(path.constData());
    listener_ = listenAt(path);
    if (listener_ < 0) return;
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::takeConnections);
}

// The running copy may be starting still: its socket is looked for until
// the wait is over. The event loop runs meanwhile, so a copy in this
// process answers too.
bool SingleInstance::askRunningCopy() {
    const QByteArray path = QFile::encodeName(socketPath_);
    QEventLoop loop;
    QTimer deadline;
    QTimer retry;
    deadline.setSingleShot(true);
    retry.setSingleShot(true);
    int socket = -1;
    QSocketNotifier* answering = nullptr;
    QByteArray answer;
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&retry, &QTimer::timeout, &loop, [&] {
        socket = connectTo(path);
        if (socket < 0) {
            retry.start(kRetryPauseMs);
            return;
        }
        // Only a copy of this user's is told anything or heard.
        if (peerUid(socket) != ::getuid()) {
            loop.quit();
            return;
        }
        send(socket, kShowRequest);
        answering = new QSocketNotifier(socket, QSocketNotifier::Read, &loop);
        connect(answering, &QSocketNotifier::activated, &loop, [&] {
            if (!readMore(socket, answer)) loop.quit();
        });
    });
    deadline.start(kAnswerWaitMs);
    retry.start(0);
    loop.exec();
    delete answering;
    if (socket >= 0) ::close(socket);
    return answer == kAnswer;
}

void SingleInstance::takeConnections() {
    for (int peer;
         (peer = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        if (peerUid(peer) != ::getuid() || peers_ >= kMostPeers) {
            ::close(peer);
            continue;
        }
        hear(peer);
    }
}

// One request, at most a line, within a second; then the connection goes.
void SingleInstance::hear(int socket) {
    auto* peer = new Peer(socket, peers_, this);
    auto* idle = new QTimer(peer);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, peer, &QObject::deleteLater);
    connect(peer, &QSocketNotifier::activated, peer, [this, peer] {
        const int connection = static_cast<int>(peer->socket());
        if (readMore(connection, peer->said)) return;
        if (peer->said == kShowRequest) {
            emit showRequested();
            send(connection, kAnswer);
        }
        peer->setEnabled(false);
        peer->deleteLater();
    });
    idle->start(kAnswerWaitMs);
}

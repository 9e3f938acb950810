#include "ui/desktop/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("shown\n");
// Longer than any request or answer; a peer that sends more is cut off.
constexpr qint64 kLongestMessage = 16;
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

bool fromThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                        &size) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent) {
    const QByteArray meeting = privateFolder();
    if (!meeting.isEmpty()) {
        // Short enough for a socket's path in any runtime folder.
        const QString name = QStringLiteral("/morvane-tracker-") +
                             QString::fromLatin1(QCryptographicHash::hash(
                                                     folder.toUtf8(), QCryptographicHash::Sha256)
                                                     .toHex()
                                                     .left(32));
        socketPath_ = QFile::decodeName(meeting) + name;
        lockPath_ = socketPath_ + QStringLiteral(".lock");
    }
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() {
    server_.close();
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
        QLocalServer::removeServer(socketPath_);
        server_.listen(socketPath_);
        return true;
    }
    ::close(lock_);
    lock_ = -1;
    return !askRunningCopy();
}

// The running copy may be starting still: its socket is looked for until
// the wait is over.
bool SingleInstance::askRunningCopy() {
    QLocalSocket socket;
    QEventLoop loop;
    QTimer deadline;
    QTimer retry;
    deadline.setSingleShot(true);
    retry.setSingleShot(true);
    bool connected = false;
    QByteArray answer;
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&retry, &QTimer::timeout, &socket, [&] { socket.connectToServer(socketPath_); });
    connect(&socket, &QLocalSocket::connected, &loop, [&] {
        connected = true;
        socket.write(kShowRequest);
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        if (connected)
            loop.quit();
        else
            retry.start(kRetryPauseMs);
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.read(kLongestMessage - answer.size());
        if (answer.endsWith('\n') || answer.size() >= kLongestMessage) loop.quit();
    });
    deadline.start(kAnswerWaitMs);
    retry.start(0);
    loop.exec();
    socket.abort();
    return answer == kAnswer;
}

void SingleInstance::takeConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const qsizetype peers =
            server_.findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size();
        if (!fromThisUser(*socket) || peers > kMostPeers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kLongestMessage);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(kAnswerWaitMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= kLongestMessage) {
                    socket->abort();
                    socket->deleteLater();
                }
                return;
            }
            if (socket->readLine() == kShowRequest) {
                emit showRequested();
                socket->write(kAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}

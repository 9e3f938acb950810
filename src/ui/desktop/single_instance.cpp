#include "ui/desktop/single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace {

constexpr int kAnswerWait = 2000;  // ms a live copy takes to accept at most
const QByteArray kShowRequest = QByteArrayLiteral("show\n");

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      key_(QStringLiteral("morvane-tracker-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex())) {
    server_.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kShowRequest)) emit showRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

// Two copies started together may both find no server; only one can bind
// the name, and the other then finds it.
bool SingleInstance::claim() {
    if (askRunningCopy()) return false;
    if (server_.listen(key_)) return true;
    return !askRunningCopy();
}

bool SingleInstance::askRunningCopy() {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(key_);
    if (!socket.waitForConnected(kAnswerWait)) return false;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(kAnswerWait);
    socket.disconnectFromServer();
    return true;
}

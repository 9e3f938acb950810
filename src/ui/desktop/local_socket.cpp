/*
 * Thin wrappers over the POSIX socket calls: a path is checked to fit in sockaddr_un, a socket is
 * made, then bound and listened on or connected, and any failure closes the socket and returns -1.
 */
#include "ui/desktop/local_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Later starts waiting to be heard; more are refused by the kernel.
constexpr int kBacklog = 8;

sockaddr_un addressOf(const QByteArray& path) {
    // Zero-filled first, so the byte after the copied path is the terminating zero that
    // fitsSocketAddress leaves room for.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

// Non-blocking and close-on-exec are set at creation.
int newSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

}  // namespace

bool fitsSocketAddress(const QByteArray& path) {
    // Strictly shorter than sun_path, keeping one byte for the terminator.
    return !path.isEmpty() && static_cast<std::size_t>(path.size()) < sizeof(sockaddr_un::sun_path);
}

int listenAt(const QByteArray& path) {
    if (!fitsSocketAddress(path)) return -1;
    const int listener = newSocket();
    if (listener < 0) return -1;
    const sockaddr_un address = addressOf(path);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, kBacklog) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

// A local connection is made or refused at once; it never waits.
int connectTo(const QByteArray& path) {
    if (!fitsSocketAddress(path)) return -1;
    const int socket = newSocket();
    if (socket < 0) return -1;
    const sockaddr_un address = addressOf(path);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

uid_t peerUid(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // A reply of any other size is treated as no answer.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return static_cast<uid_t>(-1);
    return peer.uid;
}

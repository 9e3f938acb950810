// The few calls on AF_UNIX stream sockets the single instance makes, on
// file descriptors the caller closes. Every socket is non-blocking and
// closed on exec.
#pragma once

#include <sys/types.h>

#include <QByteArray>

// Returns whether `path` fits in a socket address.
bool fitsSocketAddress(const QByteArray& path);

// Returns a socket listening at `path`, or -1.
int listenAt(const QByteArray& path);

// Returns a socket connected to `path`, or -1 when nobody listens there.
int connectTo(const QByteArray& path);

// Returns the uid of the process at the other end of `socket`, or -1 when
// it cannot be had.
uid_t peerUid(int socket);

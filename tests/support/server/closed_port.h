// A port on 127.0.0.1 for tests of a connection refused.
#pragma once

#include <cstdint>

#include "fake_http_server.h"

// Returns a port on 127.0.0.1 where nothing listens.
inline std::uint16_t closedPort() {
    FakeHttpServer server;
    std::uint16_t port = server.port();
    server.stop();
    return port;
}

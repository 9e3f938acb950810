// Where the three tracking services live. The defaults are the real
// services; tests pass a value that points at local fake services.
#pragma once

#include <string>

#include "http/transport.h"

struct ServiceEndpoint {
    std::string scheme;  // "https" or "http"
    std::string host;
    int port = 0;
    // PEM file of a CA trusted for this service in addition to the system
    // bundle; empty: the system bundle only.
    std::string caFile;
    // The limits of every request to this service.
    TransferBounds bounds{};

    // Returns "host", or "host:port" when the port is not the scheme's default.
    std::string authority() const;
    // Returns "scheme://" + authority().
    std::string origin() const;
};

struct ServiceHosts {
    ServiceEndpoint trackingSite{"https", "www.kuaidi100.com", 443, {}};  // channel 1
    ServiceEndpoint trackingApi{"http", "api.morvane.cn", 80, {}};        // channel 2
    ServiceEndpoint searchSite{"https", "www.baidu.com", 443, {}};        // channel 3, token
    ServiceEndpoint expressApi{"https", "express.baidu.com", 443, {}};    // channel 3, steps
};

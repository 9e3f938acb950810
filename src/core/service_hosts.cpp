/*
 * Derives an endpoint's authority and origin, leaving out the port when it is the scheme's
 * default: https on 443 gives "host", http on 8080 gives "host:8080".
 */
#include "core/service_hosts.h"

std::string ServiceEndpoint::authority() const {
    const int defaultPort = scheme == "https" ? 443 : 80;
    if (port == defaultPort) return host;
    return host + ":" + std::to_string(port);
}

std::string ServiceEndpoint::origin() const { return scheme + "://" + authority(); }

// What requests keep for the next, from any thread: connections, TLS
// sessions, name look-ups and the process cookie store.
#pragma once

#include "http/curl_library.h"
#include "http/transport.h"

// Attaches to `handle` the share whose cookie rule fits `cookies`, and
// switches on the handle's own cookie engine where cookies travel within
// the call. `curl` is the opened library; the shares are set up on the
// first call and kept for the process.
void attachShare(const CurlLibrary& curl, CURL* handle, CookieHandling cookies);

// The certificate authorities TLS peers are verified against: the system's
// bundle, plus a caller's extra CA file, parsed once and kept for the
// process.
#pragma once

#include <string>

#include "http/curl_library.h"

// Has `handle` verify its peer's certificate and host name against the kept
// authorities for `extraCaFile` (empty: the system's alone). The text must
// outlive the transfer; a file that cannot be read fails the TLS handshake.
void verifyPeersWithKeptAuthorities(const CurlLibrary& curl, CURL* handle,
                                    const std::string& extraCaFile);

// Test PKI: one CA per process and server certificates it issues.
#pragma once

#include <openssl/ssl.h>

#include <string>
#include <vector>

// Returns the path of a PEM file holding the process's test CA, created on
// first use in the temporary directory; aborts when OpenSSL fails.
std::string testCaFile();

// Returns a server SSL_CTX whose certificate is issued by the test CA for
// `names` (IPv4 addresses become IP entries, the rest DNS entries); aborts
// when OpenSSL fails. The caller frees it with SSL_CTX_free.
SSL_CTX* newTestServerContext(const std::vector<std::string>& names);

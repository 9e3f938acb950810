#include "http/tls_authorities.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

struct StoreDeleter {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};

// Returns the authorities peers are verified against: the system's, plus the
// certificates of `extraCaFile` when one is named; null when that file cannot
// be read. Each store is built once and kept for the process, because parsing
// the system bundle costs more than the rest of a request.
X509_STORE* authorities(const std::string& extraCaFile) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<X509_STORE, StoreDeleter>> stores;
    std::lock_guard lock(mutex);
    auto found = stores.find(extraCaFile);
    if (found != stores.end()) return found->second.get();
    std::unique_ptr<X509_STORE, StoreDeleter> store(X509_STORE_new());
    bool loaded =
        store && X509_STORE_set_default_paths(store.get()) == 1 &&
        (extraCaFile.empty() || X509_STORE_load_file(store.get(), extraCaFile.c_str()) == 1);
    if (!loaded) store.reset();
    if (store) X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST);
    return stores.emplace(extraCaFile, std::move(store)).first->second.get();
}

// Puts the kept authorities into the connection's TLS context; libcurl was
// told to load none of its own.
CURLcode useAuthorities(CURL*, void* sslContext, void* caFile) {
    X509_STORE* store = authorities(static_cast<const char*>(caFile));
    if (!store) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store);
    return CURLE_OK;
}

}  // namespace

void verifyPeersWithKeptAuthorities(const CurlLibrary& curl, CURL* handle,
                                    const std::string& extraCaFile) {
    // libcurl reuses a kept connection or TLS session only for the same CA
    // file, so naming the extra file here keeps a peer checked against one
    // set of authorities from serving a request that trusts another. The
    // authorities themselves are put in place by useAuthorities.
    curl.easySetopt(handle, CURLOPT_CAINFO, extraCaFile.empty() ? nullptr : extraCaFile.c_str());
    curl.easySetopt(handle, CURLOPT_CAPATH, nullptr);
    curl.easySetopt(handle, CURLOPT_SSL_CTX_FUNCTION, useAuthorities);
    curl.easySetopt(handle, CURLOPT_SSL_CTX_DATA, extraCaFile.c_str());
    curl.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
}

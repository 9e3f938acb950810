/*
 * Creates one self-signed EC P-256 test CA per process, writes it as PEM to a temporary file, and
 * issues server certificates signed by it. testCa builds the CA lazily under std::call_once, so
 * testCaFile and newTestServerContext may be called first from any thread. Each server context
 * gets a fresh key and a serial from an atomic counter starting at 2, since the CA holds serial 1.
 * Every OpenSSL failure aborts through fail instead of returning an error.
 */
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Certificates stay valid for one day after creation; notBefore is set one hour in the past.
constexpr long kValiditySeconds = 24L * 3600L;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "test certificates: %s failed\n", what);
    std::abort();
}

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) fail("EVP_EC_gen");
    return key;
}

// X509V3_set_ctx gives the extension code both subject and issuer: "hash" reads the subject's
// public key, and "keyid:always" needs the issuer's subject key identifier, so the CA must carry
// that extension before it issues anything.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1)) fail("X509_add_ext");
    X509_EXTENSION_free(ext);
}

X509* newCertificate(EVP_PKEY* key, const char* commonName, long serial) {
    X509* cert = X509_new();
    // Version value 2 means X.509 v3, which is required for extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), kValiditySeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

struct TestCa {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string file;
};

const TestCa& testCa() {
    // These function-local statics are filled only on the first call and never freed, so the
    // returned reference stays valid for the whole process.
    static TestCa ca;
    static std::once_flag once;
    std::call_once(once, [] {
        ca.key = newKey();
        ca.cert = newCertificate(ca.key, "Tracker Test CA", 1);
        // Setting the issuer to the CA's own subject makes it self-signed.
        X509_set_issuer_name(ca.cert, X509_get_subject_name(ca.cert));
        addExtension(ca.cert, ca.cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(ca.cert, ca.cert, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(ca.cert, ca.cert, NID_subject_key_identifier, "hash");
        if (!X509_sign(ca.cert, ca.key, EVP_sha256())) fail("X509_sign (CA)");

        // mkstemp replaces the trailing XXXXXX in place, so path holds the unique file name
        // afterwards.
        char path[] = "/tmp/tracker-test-ca-XXXXXX";
        int fd = mkstemp(path);
        if (fd < 0) fail("mkstemp");
        FILE* out = fdopen(fd, "w");
        if (!out || !PEM_write_X509(out, ca.cert)) fail("PEM_write_X509");
        std::fclose(out);
        ca.file = path;
    });
    return ca;
}

std::string subjectAltNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        in_addr address{};
        bool isAddress = inet_pton(AF_INET, name.c_str(), &address) == 1;
        if (!text.empty()) text += ",";
        text += (isAddress ? "IP:" : "DNS:") + name;
    }
    return text;
}

}  // namespace

std::string testCaFile() { return testCa().file; }

SSL_CTX* newTestServerContext(const std::vector<std::string>& names) {
    const TestCa& ca = testCa();
    // Serials start at 2 because the CA uses 1; the counter is atomic, so servers created
    // concurrently get distinct serials.
    static std::atomic<long> nextSerial{2};
    EVP_PKEY* key = newKey();
    X509* cert =
        newCertificate(key, names.empty() ? "localhost" : names.front().c_str(), nextSerial++);
    X509_set_issuer_name(cert, X509_get_subject_name(ca.cert));
    addExtension(cert, ca.cert, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, ca.cert, NID_ext_key_usage, "serverAuth");
    addExtension(cert, ca.cert, NID_authority_key_identifier, "keyid:always");
    if (!names.empty()) {
        addExtension(cert, ca.cert, NID_subject_alt_name, subjectAltNames(names).c_str());
    }
    if (!X509_sign(cert, ca.key, EVP_sha256())) fail("X509_sign (server)");

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate(context, cert) != 1 ||
        SSL_CTX_use_PrivateKey(context, key) != 1 || SSL_CTX_check_private_key(context) != 1) {
        fail("SSL_CTX set-up");
    }
    // The context took its own references to the certificate and key, so the local ones are
    // released here.
    X509_free(cert);
    EVP_PKEY_free(key);
    return context;
}
